// The desktop commands, run through typestead-invoke in a sandboxed desktop: fake programs on
// PATH and fake applications in private XDG folders record exactly what they were given.
#include "shell/system_commands.h"

#include <gtest/gtest.h>

#include <regex>

#include "fonts/command_table.h"
#include "test_support.h"

namespace typestead {
namespace {

using namespace testing_support;

// Each test builds its own Desktop, registers the programs or applications it needs, calls
// invoke() and then reads the files under records/. Registering writes plain files, so the order
// only matters relative to invoke(): whatever is added later is seen by the next call. Nothing
// carries over between tests, because the folder goes away with the object.
class Desktop {
 public:
  Desktop() {
    // invoke() passes this map as the whole environment, so a variable that is not listed is unset
    // for the tool. DISPLAY is left out on purpose: until use_display() is called there is no
    // screen to record. The sandbox's bin comes first on PATH, so a fake wins over a system
    // program of the same name, while the scripts still find the standard tools.
    env_ = {
        {"PATH", (dir_ / "bin").string() + ":/usr/bin:/bin"},
        {"HOME", dir_.path().string()},
        {"XDG_DATA_HOME", (dir_ / "data").string()},
        {"XDG_DATA_DIRS", (dir_ / "sysdata").string()},
        {"XDG_CONFIG_HOME", (dir_ / "config").string()},
        {"XDG_CONFIG_DIRS", (dir_ / "sysconfig").string()},
        {"TMPDIR", (dir_ / "tmp").string()},
        // No session bus: nothing may wait for one or start one.
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus").string()},
        {"RECORD_DIR", (dir_ / "records").string()},
    };
    // Both folders have to exist before anything runs: TMPDIR points at the first, and the shell
    // redirections in the fakes create files but not folders. The data and config folders appear
    // when write_file first needs them.
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "records");
    fs::create_directories(dir_ / "bin");
    // Every fake application appends its name and arguments to records/<name>.txt.
    write_executable(dir_ / "record-app.sh",
                     "#!/bin/sh\nname=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> "
                     "\"$RECORD_DIR/$name.txt\"\n");
  }

  void use_display(const std::string& display) { env_["DISPLAY"] = display; }

  // The script takes the app id as its first argument and shifts it off, so the record holds only
  // what replaced %u, one argument per line. Without a link the loop has nothing to print, yet its
  // redirection still creates an empty file, which is enough for wait_for_file. Lines in `extra`
  // land in the [Desktop Entry] group.
  void add_application(const std::string& app_id, const std::string& extra = "") {
    write_file(dir_ / "data" / "applications" / (app_id + ".desktop"),
               "[Desktop Entry]\nType=Application\nName=" + app_id + "\nExec=" + (dir_ / "record-app.sh").string() +
                   " " + app_id + " %u\n" + extra);
  }

  // Writes the whole mimeapps.list, so a second call replaces the defaults set by the first. For
  // "fake-mail" and "mailto" the line is x-scheme-handler/mailto=fake-mail.desktop.
  void add_default_handler(const std::string& app_id, const std::vector<std::string>& schemes) {
    add_application(app_id);
    std::string list = "[Default Applications]\n";
    for (const auto& scheme : schemes) list += "x-scheme-handler/" + scheme + "=" + app_id + ".desktop\n";
    write_file(dir_ / "config" / "mimeapps.list", list);
  }

  // Adding a name again overwrites the script, which lets one Desktop run through several
  // behaviours of the same program.
  void add_program(const std::string& name, const std::string& script) { write_executable(dir_ / "bin" / name, script); }

  // Whether this file exists is the evidence that a fake ran. Applications append to it, whereas
  // the capture script starts it afresh on each run.
  fs::path record(const std::string& name) const { return dir_ / "records" / (name + ".txt"); }
  fs::path tmp() const { return dir_ / "tmp"; }

  struct Answer {
    bool ok;
    std::string text;  // the JSON answer, or the error text
  };
  // `args` is the JSON object text handed to the tool as one argument. The exit status picks the
  // stream: standard output on success, standard error otherwise, so a test can compare `text`
  // without knowing which one it came from.
  Answer invoke(const std::string& command, const std::string& args) const {
    auto out = run_in_environment(env_, {TYPESTEAD_INVOKE_PATH, command, args});
    auto strip = [](std::string s) {
      // Takes off a single newline only; a further blank line would still make an exact comparison
      // fail.
      if (!s.empty() && s.back() == '\n') s.pop_back();
      return s;
    };
    return {out.exit_status == 0, strip(out.exit_status == 0 ? out.standard_output : out.standard_error)};
  }

 private:
  TempDir dir_;
  std::map<std::string, std::string> env_;
};

// ---- the https rule -------------------------------------------------------------------------

TEST(OpenableLinks, SecureWebLinksAndFeedbackMailAreAccepted) {
  // The prefix is 20 bytes long (8 for the scheme, 11 for the host, 1 for the slash), so 2028
  // letters bring the link to exactly 2048, the longest length accepted.
  const std::string ok_2048 = "https://example.com/" + std::string(2048 - 20, 'a');
  ASSERT_EQ(ok_2048.size(), 2048u);
  for (const std::string& link : std::vector<std::string>{
           "https://example.com",
           "https://e",
           "https://fonts.google.com/specimen/Inter+Tight?query=inter#about",
           "https://example.com:8443/path",
           "https://127.0.0.1:5/x",
           "https://example.com/a%20b%2Fc",
           "https://example.com/[]@$&'()*+,;=~_.-",
           "https://example.com?x=1",
           "https://example.com#top",
           ok_2048,
           "mailto:feedback@typestead.app?",
           "mailto:feedback@typestead.app?subject=Typestead%20%C2%B7%20feedback&body=hi%0A-._~+",
       }) {
    EXPECT_TRUE(is_openable_link(link)) << link;
  }
}

TEST(OpenableLinks, EverythingElseIsRefused) {
  // One byte more than the longest accepted link, and otherwise the same text, so length alone can
  // be the reason for refusal.
  const std::string long_2049 = "https://example.com/" + std::string(2049 - 20, 'a');
  ASSERT_EQ(long_2049.size(), 2049u);
  // Many entries differ from an accepted link in one detail, so a failure points at one rule. The
  // long mailto entry has a valid prefix and plain letters, which leaves its 8030 bytes as the
  // reason.
  for (const std::string& link : std::vector<std::string>{
           "HTTPS://example.com",            // scheme in capitals
           "Https://example.com",
           "http://example.com",             // not secure
           "https://user@example.com/",      // user information before an at sign
           "https://user:pw@example.com/",
           "https://-example.com",           // host begins with a hyphen
           "https://.example.com",
           "https://example.com:123456/",    // six-digit port
           "https://example.com:/",          // empty port
           "https://example.com:8a/",
           "https://example.com/a b",        // space inside
           "https://example.com/%2",         // bad percent escapes
           "https://example.com/%zz",
           "https://example.com/%",
           "https://",                       // empty authority
           "https:///path",
           "https://exa_mple.com",
           "https://example.com/\"quoted\"",
           "https://example.com/<tag>",
           "https://exämple.com",
           long_2049,                        // 2049 bytes
           "javascript:alert(1)",
           "file:///etc/passwd",
           "mailto:someone@else.org?subject=x",
           "mailto:feedback@typestead.app",  // the prefix needs its "?"
           "mailto:feedback@typestead.app?subject=a b",
           "mailto:feedback@typestead.app?subject=(x)",
           "mailto:feedback@typestead.app?" + std::string(8000, 'a'),
           "",
       }) {
    EXPECT_FALSE(is_openable_link(link)) << link;
  }
}

TEST(OpenExternal, OpensTrimmedAcceptedLinksThroughTheDefaultHandlerAndNothingElse) {
  Desktop desktop;
  // The handler also claims http and file. A refused link that slipped through would therefore
  // open and be recorded, rather than fail for want of a handler and look like a refusal.
  desktop.add_default_handler("fake-browser", {"https", "http", "mailto", "file"});

  for (const char* refused : {"HTTPS://example.com", "http://example.com", "https://user@example.com",
                              "https://-x.com", "https://x.com:123456", "https://x.com/a b", "https://x.com/%G1",
                              "file:///etc/passwd"}) {
    const auto answer = desktop.invoke("open_external", Json({{"url", refused}}).dump());
    EXPECT_FALSE(answer.ok) << refused;
    EXPECT_EQ(answer.text, "Typestead only opens https links.") << refused;
  }
  const std::string long_link = "https://example.com/" + std::string(2049 - 20, 'a');
  EXPECT_EQ(desktop.invoke("open_external", Json({{"url", long_link}}).dump()).text,
            "Typestead only opens https links.");

  // In the raw string, \n is a JSON escape, so the command receives a real newline after the link
  // and has to trim it along with the spaces.
  const auto opened = desktop.invoke("open_external", R"({"url": "  https://example.com/a?b=1%20c#d \n"})");
  EXPECT_TRUE(opened.ok) << opened.text;
  EXPECT_EQ(opened.text, "null");
  // The handler runs detached and may still be starting when invoke() returns. Since records are
  // appended to, the single line compared next also shows that none of the earlier links arrived.
  ASSERT_TRUE(wait_for_file(desktop.record("fake-browser")));
  // Only the accepted link ever reached the handler, trimmed and unchanged.
  EXPECT_EQ(read_lines(desktop.record("fake-browser")), std::vector<std::string>{"https://example.com/a?b=1%20c#d"});
}

TEST(OpenExternal, FeedbackMailGoesToTheMailHandler) {
  Desktop desktop;
  desktop.add_default_handler("fake-mail", {"mailto"});
  // %C2%B7 is an escaped UTF-8 character. The recorded line must equal the link, so the escapes
  // have to reach the handler undecoded.
  const std::string link = "mailto:feedback@typestead.app?subject=Typestead%20%C2%B7%20feedback&body=hello";
  const auto answer = desktop.invoke("open_external", Json({{"url", link}}).dump());
  EXPECT_TRUE(answer.ok) << answer.text;
  ASSERT_TRUE(wait_for_file(desktop.record("fake-mail")));
  EXPECT_EQ(read_lines(desktop.record("fake-mail")), std::vector<std::string>{link});
}

TEST(OpenExternal, NoHandlerIsTheSystemsError) {
  // The XDG data and config folders all point into the empty sandbox, so a browser installed on
  // the test machine is not found here.
  Desktop desktop;
  const auto answer = desktop.invoke("open_external", R"({"url": "https://example.com"})");
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.text.starts_with("The system could not open that link: ")) << answer.text;
  // The rest of the message comes from the system and can vary, so the test only asks that some
  // reason follows the prefix.
  EXPECT_GT(answer.text.size(), std::string("The system could not open that link: ").size());
}

// ---- Adobe hosts -------------------------------------------------------------------------------

TEST(OpenAdobeHost, TriesTheHostsApplicationsInOrder) {
  Desktop desktop;
  // A known host without an installed application answers false and is not an error. The capitals
  // work because the command lower-cases the name before the table lookup.
  EXPECT_EQ(desktop.invoke("open_adobe_host", R"({"host": "PS"})").text, "false");

  // Both versions are installed, and the older one is added first, so the result reflects the
  // table's order and not the order of installation.
  desktop.add_application("com.adobe.Photoshop2024");
  desktop.add_application("com.adobe.Photoshop2025");
  const auto answer = desktop.invoke("open_adobe_host", R"({"host": "Photoshop"})");
  EXPECT_EQ(answer.text, "true");
  ASSERT_TRUE(wait_for_file(desktop.record("com.adobe.Photoshop2025")));
  // Checked after the 2025 record has appeared: the search has to stop at the first application
  // that opens.
  EXPECT_FALSE(fs::exists(desktop.record("com.adobe.Photoshop2024")));

  desktop.add_application("com.adobe.InDesign2026");
  EXPECT_EQ(desktop.invoke("open_adobe_host", R"({"host": "id"})").text, "true");
  // Other Adobe applications are installed by now, but none for this host, so the answer stays
  // false.
  EXPECT_EQ(desktop.invoke("open_adobe_host", R"({"host": "ai"})").text, "false");
}

TEST(OpenAdobeHost, UnknownHostsAreNamedInLowerCase) {
  Desktop desktop;
  EXPECT_EQ(desktop.invoke("open_adobe_host", R"({"host": "QuarkXPress"})").text, "unsupported host: quarkxpress");
  // The accented capital shows that lower-casing covers more than ASCII.
  EXPECT_EQ(desktop.invoke("open_adobe_host", R"({"host": "ÉDITEUR"})").text, "unsupported host: éditeur");
  EXPECT_EQ(desktop.invoke("open_adobe_host", "{}").text, "command open_adobe_host is missing its argument \"host\"");
}

TEST(OpenAdobeHost, HostTable) {
  // Positions matter in this table because the command tries the ids from first to last;
  // Photoshop2024 at index 3 is the last of four.
  EXPECT_EQ(adobe_host_app_ids("ps").size(), 4u);
  EXPECT_EQ(adobe_host_app_ids("photoshop")[0], "com.adobe.Photoshop");
  EXPECT_EQ(adobe_host_app_ids("photoshop")[3], "com.adobe.Photoshop2024");
  EXPECT_EQ(adobe_host_app_ids("illustrator")[1], "com.adobe.Illustrator");
  EXPECT_EQ(adobe_host_app_ids("indesign")[1], "com.adobe.InDesign2026");
  EXPECT_TRUE(adobe_host_app_ids("PS").empty());  // callers lower-case first
}

// ---- settings pane ---------------------------------------------------------------------------------

TEST(ScreenRecordingSettings, OpensTheSettingsApplicationOrSaysWhyNot) {
  Desktop desktop;
  const auto missing = desktop.invoke("open_screen_recording_settings", "{}");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.text, "No settings application is installed on this desktop.");

  desktop.add_application("gnome-control-center");
  EXPECT_EQ(desktop.invoke("open_screen_recording_settings", "{}").text, "null");
  // Only the existence of the record is checked, not its content.
  EXPECT_TRUE(wait_for_file(desktop.record("gnome-control-center")));
}

TEST(AutomationSettings, SaysThereAreNoneOnThisSystem) {
  Desktop desktop;
  // With a settings application present, the error cannot come from a missing one.
  desktop.add_application("gnome-control-center");
  const auto answer = desktop.invoke("open_automation_settings", "{}");
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.text.find("no Automation settings"), std::string::npos);
}

// ---- screen access and capture -------------------------------------------------------------------

constexpr const char* kRecordingCapture = R"(#!/bin/sh
printf '%s\n' "$@" > "$RECORD_DIR/screencapture.txt"
for last; do :; done
printf 'JPEGDATA' > "$last"
)";

TEST(ScreenAccess, FollowsWhetherADisplayCanBeRecorded) {
  Desktop desktop;
  // No display is set yet, and asking with "request": true does not change the answer.
  EXPECT_EQ(desktop.invoke("screen_access", "{}").text, "false");
  EXPECT_EQ(desktop.invoke("screen_access", R"({"request": true})").text, "false");

  XServer x;
  // Skipping ends the test here, but the checks without a display have already run.
  if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  desktop.use_display(x.display());
  EXPECT_EQ(desktop.invoke("screen_access", R"({"request": null})").text, "true");
  EXPECT_EQ(desktop.invoke("screen_access", R"({"request": false})").text, "true");
}

TEST(CaptureScreen, WithoutPermissionNothingRuns) {
  Desktop desktop;
  // The program is installed and would leave a record, so the missing file below proves that it
  // was never started.
  desktop.add_program("screencapture", kRecordingCapture);
  const auto answer = desktop.invoke("capture_screen", "{}");
  EXPECT_EQ(answer.text,
            "not-granted: Typestead cannot record the screen because no X11 display could be opened. Start it from "
            "your desktop session, where DISPLAY names your screen.");
  EXPECT_FALSE(fs::exists(desktop.record("screencapture")));
}

TEST(CaptureScreen, ArgumentListsForDelayAndMode) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  Desktop desktop;
  desktop.use_display(x.display());
  desktop.add_program("screencapture", kRecordingCapture);

  struct Case {
    const char* args;
    std::vector<std::string> expected;  // without the file path
  };
  // The delay is capped, so 90 becomes "-T 60", while 0, null or no delay gives "-x" in place of
  // "-T". Mode names are matched exactly: "Window" falls back to the full screen's "-C", whereas
  // "window" gives "-i -W" and "area" gives "-i".
  const Case cases[] = {
      {R"({"delay": 90})", {"-t", "jpg", "-T", "60", "-C"}},
      {R"({"delay": 0})", {"-t", "jpg", "-x", "-C"}},
      {R"({})", {"-t", "jpg", "-x", "-C"}},
      {R"({"delay": null, "mode": null})", {"-t", "jpg", "-x", "-C"}},
      {R"({"mode": "window", "delay": 3})", {"-t", "jpg", "-T", "3", "-i", "-W"}},
      {R"({"mode": "Window"})", {"-t", "jpg", "-x", "-C"}},
      {R"({"mode": "area", "delay": 60})", {"-t", "jpg", "-T", "60", "-i"}},
      {R"({"mode": "screen", "delay": 1})", {"-t", "jpg", "-T", "1", "-C"}},
  };
  const std::regex file_pattern(desktop.tmp().string() + "/typestead-screen-[0-9]+\\.jpg");
  for (const Case& c : cases) {
    const auto answer = desktop.invoke("capture_screen", c.args);
    // The base64 text is the eight bytes JPEGDATA that the fake writes, so the answer really comes
    // from the capture file.
    EXPECT_EQ(answer.text, "\"data:image/jpeg;base64,SlBFR0RBVEE=\"") << c.args;
    auto recorded = read_lines(desktop.record("screencapture"));
    // An assertion, because back() and pop_back() on an empty vector are undefined.
    ASSERT_FALSE(recorded.empty()) << c.args;
    // The output path is the last argument, which is also where the fake script looks for it.
    const std::string file = recorded.back();
    recorded.pop_back();
    EXPECT_EQ(recorded, c.expected) << c.args;
    EXPECT_TRUE(std::regex_match(file, file_pattern)) << file;
    EXPECT_FALSE(fs::exists(file)) << "the capture file is removed";
  }
}

TEST(CaptureScreen, OutcomesOfTheProgram) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  Desktop desktop;
  desktop.use_display(x.display());

  struct Case {
    const char* name;
    const char* script;
    const char* expected;
  };
  // A failure with error text reports that text, trimmed and with bad bytes replaced: \377 is the
  // byte 0xFF and turns into U+FFFD. A failure without text counts as cancelled even though a file
  // was written, and so does success with a missing or empty file. On success, chatter on either
  // stream is ignored.
  const Case cases[] = {
      {"error text", "#!/bin/sh\nprintf '  could not reach the display \\n' >&2\nexit 3\n",
       "capture-failed: could not reach the display"},
      {"error text not UTF-8", "#!/bin/sh\nprintf 'bad \\377 byte' >&2\nexit 1\n", "capture-failed: bad \xEF\xBF\xBD byte"},
      {"failure without text", "#!/bin/sh\nfor last; do :; done\nprintf 'x' > \"$last\"\nexit 1\n", "cancelled"},
      {"success without a file", "#!/bin/sh\nexit 0\n", "cancelled"},
      {"success with an empty file", "#!/bin/sh\nfor last; do :; done\n: > \"$last\"\n", "cancelled"},
      {"output ignored", "#!/bin/sh\necho chatter\necho more >&2\nfor last; do :; done\nprintf 'JPEGDATA' > \"$last\"\n",
       "\"data:image/jpeg;base64,SlBFR0RBVEE=\""},
  };
  for (const Case& c : cases) {
    desktop.add_program("screencapture", c.script);
    EXPECT_EQ(desktop.invoke("capture_screen", "{}").text, c.expected) << c.name;
    // Several scripts leave a file behind, including one that fails, so this covers removal on the
    // failing paths too.
    EXPECT_TRUE(fs::is_empty(desktop.tmp())) << c.name << ": the capture file is removed";
  }
}

TEST(CaptureScreen, AProgramThatCannotRunIsNamed) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
  Desktop desktop;
  desktop.use_display(x.display());
  // The file is executable and is found on PATH, but the system cannot start it because its
  // interpreter does not exist.
  desktop.add_program("screencapture", "#!/nonexistent/interpreter\n");
  const auto answer = desktop.invoke("capture_screen", "{}");
  EXPECT_TRUE(answer.text.starts_with("screencapture could not run: ")) << answer.text;
}

TEST(CaptureScreen, ArgumentsBeforePermissionAndProgram) {
  // A bad argument fails the call before anything is looked at.
  Desktop desktop;
  // There is no display either, so a permission check made first would answer "not-granted"
  // instead of the argument error.
  desktop.add_program("screencapture", kRecordingCapture);
  EXPECT_EQ(desktop.invoke("capture_screen", R"({"mode": 1})").text,
            "command capture_screen got an invalid argument \"mode\": expected a string or null, found the number 1");
  EXPECT_FALSE(fs::exists(desktop.record("screencapture")));
}

}  // namespace
}  // namespace typestead
