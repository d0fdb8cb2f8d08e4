/*
 * Implements the bridge commands that reach the desktop: screen permission and settings, screen
 * capture, opening links and launching Adobe applications. Handlers sit in one table that is
 * handed out as a span; each reads its arguments, checks them and then calls the platform layer,
 * turning a failure into error text for the page. Links must pass a strict character-level check
 * before they are opened. A capture passes through a temporary file, which is read into a data URL
 * and removed.
 */
#include "shell/system_commands.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fonts/command_table.h"
#include "platform/app_paths.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "fonts/text_encoding.h"

#ifndef TYPESTEAD_FEEDBACK_ADDRESS
#error "TYPESTEAD_FEEDBACK_ADDRESS comes from web/app/feedback-address.json through the build"
#endif

namespace typestead {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOnlyHttps = "Typestead only opens https links.";
constexpr std::uint32_t kMaxCaptureDelay = 60;
constexpr std::string_view kLinkPunctuation = "-._~:/?#[]@$&'()*+,;=%";
constexpr std::string_view kMailPunctuation = "%-._~=&+";

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The predicate is a plain function pointer, so lambdas passed here cannot capture; they reach the
// punctuation sets because those are namespace constants.
bool all_of(std::string_view text, bool (*allowed)(char)) { return std::all_of(text.begin(), text.end(), allowed); }

bool is_web_link(std::string_view link) {
  constexpr std::string_view kScheme = "https://";
  if (link.size() < 8 || link.size() > 2048 || !link.starts_with(kScheme)) return false;

  const std::string_view rest = link.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return false;
  const auto colon = authority.find(':');
  // Splitting at the first colon also keeps out user information: in "user@host" the "@" fails the
  // host check, and in "user:pw@host" the text "pw@host" fails the port check. A bracketed IPv6
  // host fails as well.
  const std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '-' || host.front() == '.') return false;
  if (!all_of(host, [](char c) { return is_ascii_alnum(c) || c == '-' || c == '.'; })) return false;
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !all_of(port, [](char c) { return c >= '0' && c <= '9'; })) return false;
  }

  // Covers the whole link, path and query included, so spaces, quotes, backslashes, control
  // characters and non-ASCII bytes are all refused.
  if (!all_of(link, [](char c) { return is_ascii_alnum(c) || kLinkPunctuation.find(c) != std::string_view::npos; })) {
    return false;
  }
  for (std::size_t i = 0; i < link.size(); ++i) {
    // "%" passed the character check above, so its two hex digits are required here: "%2F" is
    // accepted, "%2" at the end or "%zz" is not.
    if (link[i] == '%' && (i + 2 >= link.size() || !is_hex(link[i + 1]) || !is_hex(link[i + 2]))) return false;
  }
  return true;
}

bool is_feedback_mail(std::string_view link) {
  // The prefix pins the recipient to the feedback address and ends in "?", so a bare mailto link
  // without a query is refused. The remainder may not contain a raw "?", "#", "@" or "/".
  const std::string prefix = "mailto:" + std::string(feedback_mail_address()) + "?";
  if (link.size() > 8000 || !link.starts_with(prefix)) return false;
  return all_of(link.substr(prefix.size()),
                [](char c) { return is_ascii_alnum(c) || kMailPunctuation.find(c) != std::string_view::npos; });
}

// ---- screen capture ---------------------------------------------------------------------------

fs::path capture_file_path() {
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec);  // TMPDIR, else /tmp
  if (ec) folder = "/tmp";
  // The process id keeps two running shells from sharing a file; captures within one process reuse
  // the same name.
  return folder / ("typestead-screen-" + std::to_string(::getpid()) + ".jpg");
}

// The capture program: ours, found on the search path, else the one shipped beside the shell.
std::string capture_program() {
  if (platform::find_on_path("screencapture")) return "screencapture";
  if (const auto self = platform::executable_path()) {
    std::error_code ec;
    const fs::path bundled = self->parent_path() / "screencapture";
    // The error_code overload makes a missing or unreadable path count as false instead of
    // throwing.
    if (fs::is_regular_file(bundled, ec)) return bundled.string();
  }
  // With neither program found the bare name is still returned, and the capture command reports
  // the failure of the run.
  return "screencapture";
}

std::string base64(const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal here; only a read error sets bad(), and then the
  // partial bytes are discarded.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Also used when the file may not exist: the error is dropped because absence is the wanted
// result.
void remove_quietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// ---- the commands ------------------------------------------------------------------------------

CommandResult screen_access(CommandContext&, const CommandArgs& args) {
  const bool request = args.optional_flag("request").value_or(false);
  // The desktop has no prompt of its own to show: asking answers the same as looking.
  (void)request;
  return Json(platform::screen_recording_allowed());
}

CommandResult open_screen_recording_settings(CommandContext&, const CommandArgs&) {
  if (auto opened = platform::open_screen_recording_settings(); !opened) return std::unexpected(opened.error());
  return Json(nullptr);
}

CommandResult open_automation_settings(CommandContext&, const CommandArgs&) {
  if (auto opened = platform::open_automation_settings(); !opened) return std::unexpected(opened.error());
  return Json(nullptr);
}

CommandResult capture_screen(CommandContext&, const CommandArgs& args) {
  const std::string mode = args.optional_text("mode").value_or("screen");
  const std::optional<std::uint32_t> delay = args.optional_u32("delay");

  // Permission is checked before any file is touched or program started, so a refusal leaves
  // nothing behind.
  if (!platform::screen_recording_allowed()) return std::unexpected(platform::screen_recording_refusal());

  const fs::path file = capture_file_path();
  const std::vector<std::string> arguments = capture_arguments(mode, delay, file.string());
  // A file left at this name (an earlier crash, or anyone else's) is never written through or
  // read back: the tool creates the file afresh and exclusively.
  remove_quietly(file);

  auto ran = platform::run_program(capture_program(), arguments);
  if (!ran) return std::unexpected("screencapture could not run: " + ran.error());
  // A non-zero exit with blank error output is reported as "cancelled"; with text, that text
  // follows "capture-failed: ". The output is decoded leniently since it need not be valid UTF-8.
  if (ran->exit_status != 0) {
    remove_quietly(file);
    const std::string reason = fonts::trim_unicode_whitespace(fonts::utf8_lossy(ran->standard_error));
    return std::unexpected(reason.empty() ? std::string("cancelled") : "capture-failed: " + reason);
  }
  auto image = read_whole_file(file);
  // The file is removed before the result is judged, so it goes away whether or not the read
  // succeeded. An exit status of 0 with no image, or an empty one, also counts as cancelled.
  remove_quietly(file);
  if (!image || image->empty()) return std::unexpected(std::string("cancelled"));
  return Json("data:image/jpeg;base64," + base64(*image));
}

CommandResult open_external(CommandContext&, const CommandArgs& args) {
  const std::string url = args.text("url");
  const std::string link = fonts::trim_unicode_whitespace(url);
  // The trimmed text is both what is checked and what is opened; passing on `url` instead would
  // hand over characters the check never saw.
  if (!is_openable_link(link)) return std::unexpected(std::string(kOnlyHttps));
  if (auto opened = platform::open_with_default_handler(link); !opened) {
    return std::unexpected("The system could not open that link: " + opened.error());
  }
  return Json(nullptr);
}

CommandResult open_adobe_host(CommandContext&, const CommandArgs& args) {
  // The host table holds lowercase names only, so "InDesign" must be folded before the lookup.
  const std::string host = platform::lowercase(args.text("host"));
  const auto app_ids = adobe_host_app_ids(host);
  if (app_ids.empty()) return std::unexpected("unsupported host: " + host);
  // Ids are tried in table order and the first that launches ends the search. An unknown host is
  // an error, while a known host with nothing launched answers false.
  for (std::string_view app_id : app_ids) {
    if (platform::launch_application(app_id)) return Json(true);
  }
  return Json(false);  // none of its applications is installed: not an error
}

// Pairs each command name with its handler. The array has static storage, so the span handed out
// by system_commands stays valid; a new command needs an entry here to be in that span.
constexpr CommandEntry kSystemCommands[] = {
    {"screen_access", screen_access},
    {"open_screen_recording_settings", open_screen_recording_settings},
    {"open_automation_settings", open_automation_settings},
    {"capture_screen", capture_screen},
    {"open_external", open_external},
    {"open_adobe_host", open_adobe_host},
};

}  // namespace

std::string_view feedback_mail_address() { return TYPESTEAD_FEEDBACK_ADDRESS; }

bool is_openable_link(std::string_view trimmed_link) {
  return is_web_link(trimmed_link) || is_feedback_mail(trimmed_link);
}

std::vector<std::string> capture_arguments(std::string_view mode, std::optional<std::uint32_t> delay,
                                           const std::string& file) {
  std::vector<std::string> arguments = {"-t", "jpg"};
  // A delay of 0 is treated like no delay. Larger values are capped at kMaxCaptureDelay, so the
  // page cannot keep the command waiting on an arbitrarily long countdown.
  if (delay && *delay > 0) {
    arguments.insert(arguments.end(), {"-T", std::to_string(std::min(*delay, kMaxCaptureDelay))});
  } else {
    arguments.emplace_back("-x");
  }
  if (mode == "window") {
    arguments.insert(arguments.end(), {"-i", "-W"});
  } else if (mode == "area") {
    arguments.emplace_back("-i");
  } else {
    // Any mode other than "window" or "area" lands here, including an unknown one, so a misspelt
    // mode is not reported as an error.
    arguments.emplace_back("-C");
  }
  arguments.push_back(file);
  return arguments;
}

// Expects a lowercase host: "ps" finds the Photoshop ids, "PS" finds nothing. The arrays are
// static so the returned span outlives the call, and an empty span means the host is not
// supported. The order of ids matters because the caller launches the first one that works.
std::span<const std::string_view> adobe_host_app_ids(std::string_view lowercased_host) {
  static constexpr std::string_view kInDesign[] = {"com.adobe.InDesign", "com.adobe.InDesign2026"};
  static constexpr std::string_view kIllustrator[] = {"com.adobe.illustrator", "com.adobe.Illustrator"};
  static constexpr std::string_view kPhotoshop[] = {"com.adobe.Photoshop", "com.adobe.Photoshop2026",
                                                    "com.adobe.Photoshop2025", "com.adobe.Photoshop2024"};
  if (lowercased_host == "indesign" || lowercased_host == "id") return kInDesign;
  if (lowercased_host == "illustrator" || lowercased_host == "ai") return kIllustrator;
  if (lowercased_host == "photoshop" || lowercased_host == "ps") return kPhotoshop;
  return {};
}

std::span<const CommandEntry> system_commands() { return kSystemCommands; }

}  // namespace typestead
