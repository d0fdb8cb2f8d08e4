// The font commands end to end through the bridge's dispatcher, with a home folder of the test's
// own (the machine's installed fonts never decide an assertion).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "font_test_support.h"
#include "fonts/command_table.h"

namespace typestead {
namespace {

using namespace fonts::testing;
using namespace std::chrono_literals;

// Gives each test a home folder of its own. dir_ is declared first because the other members are
// built from its path; members are destroyed in reverse order, so the folder also outlives the
// environment and fontconfig settings that point into it.
class FontCommands : public ::testing::Test {
 protected:
  FontCommands()
      : home_("HOME", dir_.path().c_str()),
        install_dir_("TYPESTEAD_INSTALL_DIR", nullptr),
        fontconfig_(dir_ / "fonts.conf", user_fonts(), dir_ / "cache") {}

  Json call(std::string_view name, const std::string& args) {
    const BridgeAnswer answer = dispatch_command(ctx_, name, args);
    EXPECT_TRUE(answer.ok) << name << ": " << answer.json;
    return Json::parse(answer.json);
  }
  std::string error_of(std::string_view name, const std::string& args) {
    const BridgeAnswer answer = dispatch_command(ctx_, name, args);
    EXPECT_FALSE(answer.ok) << name;
    return Json::parse(answer.json).get<std::string>();
  }
  // Called from the constructor's initializer list, which works because it touches only dir_,
  // already built by then.
  fs::path user_fonts() const { return dir_ / ".local/share/fonts"; }
  // Paths are pasted into JSON text, so they need their quotes and any escapes added first.
  static std::string quoted(const std::string& text) { return Json(text).dump(); }

  TempDir dir_;
  ScopedEnv home_, install_dir_;
  ScopedFontconfig fontconfig_;
  CommandContext ctx_;
};

TEST_F(FontCommands, ScanFindsTheUserRootAndSummaryListsEveryRoot) {
  fs::create_directories(user_fonts() / "nested");
  fs::copy_file(fixture_fonts() / "Sans.ttf", user_fonts() / "nested/Sans.ttf");
  const std::string path = (user_fonts() / "nested/Sans.ttf").string();

  const Json records = call("scan_fonts", "");
  // The record is looked up by path, not by position, because the scan may list fonts from other
  // roots as well.
  const auto mine = std::find_if(records.begin(), records.end(), [&](const Json& r) { return r["path"] == path; });
  ASSERT_NE(mine, records.end());
  EXPECT_EQ((*mine)["id"], path + "#0");
  EXPECT_EQ((*mine)["source"], "user");
  EXPECT_EQ((*mine)["family"], "Fixture Sans");
  // The ratio travels through JSON text, so it is compared with a small float tolerance; 1062 /
  // 2048 is about 0.5186.
  EXPECT_FLOAT_EQ((*mine)["x_height_ratio"].get<float>(), 1062.0f / 2048.0f);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), [](const Json& a, const Json& b) {
    return a["id"].get<std::string>() < b["id"].get<std::string>();
  }));

  const Json summary = call("font_directory_summary", "{}");
  ASSERT_EQ(summary.size(), 6u);
  // Roots are listed at fixed positions, present or not. The last element is true for the folder
  // created above and false for the Adobe folder, which this home does not have.
  EXPECT_EQ(summary[2], Json::array({user_fonts().string(), "user", true}));
  EXPECT_EQ(summary[5], Json::array({(dir_ / "Library/Application Support/Adobe/Fonts").string(), "adobe-fonts", false}));
}

TEST_F(FontCommands, LoadFontBytesAnswersAnArrayOfNumbers) {
  const std::string pack = (fixture_fonts() / "Pack.otc").string();
  // Ids end in the face index counted from zero, so #1 asks for the second face of the collection.
  const BridgeAnswer answer = dispatch_command(ctx_, "load_font_bytes", R"({"id": )" + quoted(pack + "#1") + "}");
  ASSERT_TRUE(answer.ok) << answer.json;
  // The first four numbers are the sfnt version 1.0; a collection would start with the letters
  // ttcf. The fifth is the high byte of the table count, zero for fewer than 256 tables.
  EXPECT_EQ(answer.json.substr(0, 11), "[0,1,0,0,0,") << "a plain sfnt header, not a collection";
  const Json bytes = Json::parse(answer.json);
  ASSERT_TRUE(bytes.is_array());
  EXPECT_TRUE(bytes[0].is_number_unsigned());
  EXPECT_EQ(error_of("load_font_bytes", R"({"id": )" + quoted((dir_ / "none.ttf").string() + "#0") + "}"),
            "read failed: No such file or directory");
}

TEST_F(FontCommands, InstallAnswersTheResultRecord) {
  const std::string serif = (fixture_fonts() / "Serif.otf").string();
  // Replaces the fixture's setting for this test alone. The folder does not exist yet, has a space
  // in its name and is not the one given to fontconfig.
  ScopedEnv unlisted("TYPESTEAD_INSTALL_DIR", (dir_ / "Kit Fonts").c_str());
  const Json result = call("install_font", R"({"fontId": )" + quoted(serif + "#0") + R"(, "targetName": null})");
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result.begin().key(), "installed_path");
  EXPECT_EQ(result["installed_path"], (dir_ / "Kit Fonts/Serif.otf").string());
  EXPECT_EQ(result["already_existed"], false);
  EXPECT_TRUE(result["activated"].is_boolean());
  // Whether activation succeeds is left open; what must hold is that a note is present exactly
  // when it did not.
  EXPECT_EQ(result["activated"].get<bool>(), result["note"].is_null());

  // Only the last part of the name is used: "sub/My Font.ttf" lands directly in the install folder
  // and no sub folder appears in the path.
  const Json bytes_result = call("install_font_bytes", R"({"filename": "sub/My Font.ttf", "bytes": [0, 1, 0, 0]})");
  EXPECT_EQ(bytes_result["installed_path"], (dir_ / "Kit Fonts/My Font.ttf").string());
  EXPECT_EQ(error_of("install_font_bytes", R"({"filename": "  ", "bytes": [1]})"), "filename required");

  // x.ttf was never created, so the answer depends on where the path lies and not on a file being
  // there.
  EXPECT_EQ(call("is_in_user_fonts", R"({"fontId": )" + quoted((dir_ / "Kit Fonts/x.ttf").string() + "#0") + "}"), true);
  // Removing a file that is not there answers false instead of failing; Serif.otf, installed
  // above, answers true.
  EXPECT_EQ(call("uninstall_font", R"({"path": )" + quoted((dir_ / "Kit Fonts/Gone.ttf").string()) + "}"), false);
  EXPECT_EQ(call("uninstall_font", R"({"path": )" + quoted((dir_ / "Kit Fonts/Serif.otf").string()) + "}"), true);
}

TEST_F(FontCommands, ExportAcceptsTheRequestAsAnArray) {
  const std::string flex = (fixture_fonts() / "Flex.ttf").string();
  // With no axis values the source comes back as it is, so this needs no Python on the machine.
  const Json result = call("export_variable_font", R"({"request": [)" + quoted(flex + "#0") + ", {}, null]}");
  EXPECT_EQ(result["instanced"], false);
  EXPECT_EQ(result["note"], "no axis values in the recipe. source font returned unchanged.");
  EXPECT_EQ(result["bytes"].size(), fs::file_size(flex));
  EXPECT_EQ(std::vector<std::string>({result.begin().key(), std::next(result.begin()).key()}),
            (std::vector<std::string>{"bytes", "instanced"}));
}

TEST_F(FontCommands, ProbeReportsNoAdobeFolder) {
  // A missing Adobe folder is an ordinary result with zero counts, not an error.
  const Json probe = call("coresync_probe", "{}");
  EXPECT_EQ(probe["livetype_present"], false);
  EXPECT_EQ(probe["font_count"], 0);
  EXPECT_EQ(probe["sample_families"], Json::array());
}

TEST_F(FontCommands, WatchingEmitsLibraryChangedForAnInstall) {
  fs::create_directories(user_fonts());
  // The process keeps its watcher after this test, and removing the temporary home still reports
  // changes, so what the events reach must outlive the test.
  struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<std::string, std::string>> events;
  };
  auto received = std::make_shared<Received>();
  // Events may arrive on another thread, so the list is touched only under the mutex. The lambda
  // keeps its own shared_ptr to it.
  ctx_.emit = [received](std::string_view event, std::string_view payload) {
    std::lock_guard lock(received->mutex);
    received->events.emplace_back(event, payload);
    received->arrived.notify_all();
  };
  EXPECT_TRUE(call("start_watching", "").is_null());
  // Starting a second time must succeed too and answer null again.
  EXPECT_TRUE(call("start_watching", "{}").is_null());
  call("install_font_bytes", R"({"filename": "Watched.ttf", "bytes": [0, 1, 0, 0]})");
  std::unique_lock lock(received->mutex);
  // The predicate also covers an event that came before the wait began, which a bare wait would
  // miss. The lock is held again on return, so reading the list below is in order.
  ASSERT_TRUE(received->arrived.wait_for(lock, 5s, [&] { return !received->events.empty(); }));
  // Only the first event is compared, because one install may be reported more than once.
  EXPECT_EQ(received->events.front(), (std::pair<std::string, std::string>{"typestead:library-changed", "null"}));
}

}  // namespace
}  // namespace typestead
