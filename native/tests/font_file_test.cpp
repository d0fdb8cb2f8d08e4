// The font commands open only font files: whatever the page names, a file that is not a regular
// file starting with a font signature is refused before more than its first bytes are read, and
// before anything is written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "font_test_support.h"
#include "fonts/command_table.h"

namespace typestead {
namespace {

using namespace fonts::testing;

// The install folder lies inside the temporary one and is never created by the fixture, so its
// mere existence shows that a command wrote something.
class FontFileCommands : public ::testing::Test {
 protected:
  FontFileCommands()
      : home_("HOME", dir_.path().c_str()),
        install_dir_("TYPESTEAD_INSTALL_DIR", installed().c_str()),
        fontconfig_(dir_ / "fonts.conf", installed(), dir_ / "cache") {}

  // Key and id both go through Json, so a path with quotes or backslashes still gives valid
  // argument text.
  BridgeAnswer run(std::string_view command, const std::string& key, const std::string& id) {
    return dispatch_command(ctx_, command, "{" + Json(key).dump() + ": " + Json(id).dump() + "}");
  }
  // A result that is not a string answers blank text instead of throwing, so the comparison fails
  // with a readable message.
  static std::string text_of(const BridgeAnswer& answer) {
    const Json value = Json::parse(answer.json);
    return value.is_string() ? value.get<std::string>() : "";
  }
  fs::path installed() const { return dir_ / "Installed"; }

  TempDir dir_;
  ScopedEnv home_, install_dir_;
  ScopedFontconfig fontconfig_;
  CommandContext ctx_;
};

TEST_F(FontFileCommands, RefuseEverythingThatIsNotAFontFile) {
  const fs::path sans = fixture_fonts() / "Sans.ttf";
  // One row of the table. The word "refused" in refusal is a marker, replaced in the loop by the
  // standard message, because the path is not known until make has run; other text is compared as
  // written.
  struct Case {
    std::string label;
    std::function<fs::path(const fs::path& dir)> make;  // answers the path the page names
    std::string refusal;                                // empty: the file is a font and loads
  };
  // The message repeats the path as the caller named it, so for a link it shows the link and not
  // its target.
  auto not_a_font = [](const fs::path& path) { return "not a font file: " + path.string(); };
  const std::vector<Case> cases{
      {"text file named like a font",
       [](const fs::path& d) { write_text(d / "passwd.ttf", "root:x:0:0:root:/root:/bin/bash\n"); return d / "passwd.ttf"; },
       "refused"},
      {"empty file", [](const fs::path& d) { write_text(d / "empty.ttf", ""); return d / "empty.ttf"; }, "refused"},
      {"three bytes of a signature",
       [](const fs::path& d) { write_bytes(d / "cut.ttf", {0, 1, 0}); return d / "cut.ttf"; }, "refused"},
      {"folder", [](const fs::path& d) { fs::create_directory(d / "Fonts.ttf"); return d / "Fonts.ttf"; }, "refused"},
      {"character device that never ends", [](const fs::path&) { return fs::path("/dev/zero"); }, "refused"},
      {"empty character device", [](const fs::path&) { return fs::path("/dev/null"); }, "refused"},
      {"fifo without a writer",
       [](const fs::path& d) { ::mkfifo((d / "pipe.ttf").c_str(), 0600); return d / "pipe.ttf"; }, "refused"},
      {"link to a text file",
       [](const fs::path& d) {
         // For links the target decides: this one has a font's name but leads to text and is
         // refused, while "Linked.ttf" leads to a real font and loads.
         write_text(d / "hostname", "machine\n");
         fs::create_symlink(d / "hostname", d / "host.ttf");
         return d / "host.ttf";
       },
       "refused"},
      {"link to a device", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "zero.otf"); return d / "zero.otf"; },
       "refused"},
      {"link to a folder", [](const fs::path& d) { fs::create_symlink(d, d / "self.ttf"); return d / "self.ttf"; },
       "refused"},
      {"link nowhere", [](const fs::path& d) { fs::create_symlink(d / "gone", d / "gone.ttf"); return d / "gone.ttf"; },
       "read failed: No such file or directory"},
      {"font", [&](const fs::path& d) { fs::copy_file(sans, d / "Sans.ttf"); return d / "Sans.ttf"; }, ""},
      {"link to a font", [&](const fs::path& d) { fs::create_symlink(sans, d / "Linked.ttf"); return d / "Linked.ttf"; },
       ""},
      {"font whose name says text", [&](const fs::path& d) { fs::copy_file(sans, d / "notes.txt"); return d / "notes.txt"; },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each row, so files and links from one case cannot affect the next.
    TempDir place;
    const fs::path path = c.make(place.path());
    const std::string id = path.string() + "#0";
    const std::string expected = c.refusal == "refused" ? not_a_font(path) : c.refusal;

    // For some rows returning at all is part of the check: a plain open of a fifo waits until a
    // writer appears, and reading /dev/zero to its end never finishes.
    const BridgeAnswer loaded = run("load_font_bytes", "id", id);
    if (expected.empty()) {
      ASSERT_TRUE(loaded.ok) << loaded.json;
      // The answer is an array with one number per byte, so its length must equal the file size; a
      // reply holding just the checked signature would fail here.
      EXPECT_EQ(Json::parse(loaded.json).size(), fs::file_size(sans));
    } else {
      EXPECT_FALSE(loaded.ok);
      EXPECT_EQ(text_of(loaded), expected);
    }

    // No axes are given, so no interpreter takes part and the outcome depends only on reading the
    // source. It must refuse with the same text as load_font_bytes.
    const BridgeAnswer exported =
        dispatch_command(ctx_, "export_variable_font", R"({"request": {"font_id": )" + Json(id).dump() + R"(, "axes": {}}})");
    EXPECT_EQ(exported.ok, expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(text_of(exported), expected);
    }

    const BridgeAnswer install = run("install_font", "fontId", id);
    if (expected.empty()) {
      ASSERT_TRUE(install.ok) << install.json;
      const fs::path written = Json::parse(install.json)["installed_path"].get<std::string>();
      EXPECT_EQ(read_bytes(written), read_bytes(sans));
      // Clears the folder for the rows that follow; without this, the check that a refused install
      // creates nothing would find the folder left by an earlier font.
      fs::remove_all(installed());
    } else {
      EXPECT_FALSE(install.ok);
      // Installing words a missing source differently from loading, so the dangling link needs its
      // own expected text. The other refusals are the same for all three commands.
      const std::string install_expected =
          c.label == "link nowhere" ? "source font not found: " + path.string() : expected;
      EXPECT_EQ(text_of(install), install_expected);
      EXPECT_FALSE(fs::exists(installed())) << "a refused install creates nothing";
    }
  }
}

TEST_F(FontFileCommands, InstalledBytesMustStartAsAFont) {
  const std::string text = R"({"filename": "hostname.ttf", "bytes": [109, 97, 99, 104, 105, 110, 101, 10]})";
  const BridgeAnswer refused = dispatch_command(ctx_, "install_font_bytes", text);
  EXPECT_FALSE(refused.ok);
  // These bytes come with the call and have no source path, so the message gives the file name
  // instead.
  EXPECT_EQ(text_of(refused), "not a font file: hostname.ttf");
  EXPECT_FALSE(fs::exists(installed()));

  // The signature and one more byte are enough, although this is no complete font: only the start
  // is examined, and the bytes are stored exactly as sent.
  const BridgeAnswer woff = dispatch_command(ctx_, "install_font_bytes", R"({"filename": "Web.woff", "bytes": [119, 79, 70, 70, 0]})");
  ASSERT_TRUE(woff.ok) << woff.json;
  EXPECT_EQ(read_bytes(installed() / "Web.woff"), (ByteVector{'w', 'O', 'F', 'F', 0}));
}

}  // namespace
}  // namespace typestead
