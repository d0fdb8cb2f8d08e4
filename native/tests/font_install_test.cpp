// Installing and removing fonts: the install folder, free names, collection faces, refusals, and
// activation through the real fontconfig.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include "font_test_support.h"
#include "fonts/face_extract.h"
#include "fonts/font_install.h"

namespace typestead::fonts {
namespace {

using namespace testing;
using Status = platform::FontActivation::Status;

// The note names the fontconfig command that switches on the fonts of the install folder.
std::string not_switched_on(const std::string& folder_word) {
  // folder_word is pasted in as given, so a caller passes it already quoted for the shell when the
  // folder name needs that. The double spaces around the command belong to the compared text.
  return "The font is in your Fonts folder, but fontconfig has not switched it on. In Terminal, run  fc-cache -f " +
         folder_word + "  then reopen your apps.";
}

// The paths here need not exist: the answer comes from the text. Trailing slashes and "."
// components are skipped, so "a/./b.ttf/." gives "b.ttf", while a path that ends in ".." or has no
// component left gives no name. A blank name comes back untouched; refusing it is left to
// install_font_bytes.
TEST(InstallNames, FinalComponentIgnoresFoldersAndDots) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"../Other.ttf", "Other.ttf"}, {"/abs/path/Other.ttf", "Other.ttf"}, {"sub/My Font.ttf", "My Font.ttf"},
      {"Plain.otf", "Plain.otf"},    {"folder/", "folder"},                {"a/./b.ttf/.", "b.ttf"},
      {"..", std::nullopt},          {"/", std::nullopt},                  {"", std::nullopt},
      {"  ", "  "},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(final_component(path), expected) << path;
}

// The flag picks the extension, .otf when true and .ttf when false, whatever extension the
// collection has. Just the last extension is dropped, so "Pack.tar.otc" keeps the stem "Pack.tar",
// and a path without a final component falls back to the stem "font".
TEST(InstallNames, CollectionFacesAreNamedByIndexAndFlavour) {
  EXPECT_EQ(collection_face_name("/f/Sans.ttc", 2, false), "Sans-face2.ttf");
  EXPECT_EQ(collection_face_name("/f/Sans.ttc", 2, true), "Sans-face2.otf");
  EXPECT_EQ(collection_face_name("/f/Pack.tar.otc", 0, false), "Pack.tar-face0.ttf");
  EXPECT_EQ(collection_face_name("/", 1, false), "font-face1.ttf");
}

TEST(InstallFolder, ComesFromTheSettingOrTheHomeFolder) {
  // A fixed HOME makes the fallback path predictable on any machine.
  ScopedEnv home("HOME", "/home/ada");
  {
    ScopedEnv dir("TYPESTEAD_INSTALL_DIR", "/srv/fonts");
    EXPECT_EQ(install_folder(), "/srv/fonts");
  }
  // An empty, a non-UTF-8 and a null setting all lead to the home folder. The cast is needed
  // because the elements of the braced list must deduce to one type, and a bare nullptr would not.
  for (const char* fallback : {"", "\xFF\xFE", static_cast<const char*>(nullptr)}) {
    ScopedEnv dir("TYPESTEAD_INSTALL_DIR", fallback);
    EXPECT_EQ(install_folder(), "/home/ada/.local/share/fonts");
  }
}

// A plain prefix test would accept "/home/ada/FontsOld/Sans.ttf", which starts with the same
// characters as the folder. By components, "FontsOld" differs from "Fonts". Doubled slashes and
// "." components don't count, and a path without the leading root never matches. The ids keep
// their "#index" suffix, which sits in the last component and so doesn't disturb the comparison.
TEST(UserFontsTest, ComparesWholePathComponents) {
  // The trailing slash must not count as an extra, empty component, or the ids directly in the
  // folder would stop matching.
  ScopedEnv dir("TYPESTEAD_INSTALL_DIR", "/home/ada/Fonts/");
  const std::vector<std::pair<std::string, bool>> cases{
      {"/home/ada/Fonts/Sans.ttf#0", true},     {"/home/ada/Fonts/deep/er/Sans.ttc#3", true},
      {"/home/ada//Fonts/./Sans.ttf#0", true},  {"/home/ada/FontsOld/Sans.ttf#0", false},
      {"/home/ada/Font/Sans.ttf#0", false},     {"home/ada/Fonts/Sans.ttf#0", false},
      {"/home/ada/Fonts/../x/Sans.ttf#0", true},  // no resolving: ".." is just a component
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(is_in_user_fonts(id), expected) << id;
}

TEST(Activation, MapsEachOutcomeToItsNote) {
  struct Case {
    platform::FontActivation activation;
    bool activated;
    std::optional<std::string> note;
  };
  // Domain and code are filled in for every status, so the cases also show when they stay out of
  // the note: the code appears in none, the domain just where a failure comes with a reason.
  const auto with = [](Status status, std::string reason = "") {
    platform::FontActivation a;
    a.status = status;
    a.domain = "fontconfig";
    a.code = 1;
    a.reason = std::move(reason);
    return a;
  };
  // A registered and an already registered font both count as activated and carry no note. For a
  // plain failure the reason is appended in parentheses, but an empty reason must not leave empty
  // parentheses behind, and a reason given with failed_without_detail is dropped.
  const std::vector<Case> cases{
      {with(Status::registered), true, std::nullopt},
      {with(Status::already_registered), true, std::nullopt},
      {with(Status::cannot_address), false, "could not address /f/x.ttf"},
      {with(Status::failed, "it found no font"), false, not_switched_on("/f") + " (fontconfig: it found no font)"},
      {with(Status::failed), false, not_switched_on("/f")},
      {with(Status::failed_without_detail, "ignored"), false, not_switched_on("/f")},
  };
  for (const Case& c : cases) {
    const ActivationOutcome outcome = describe_activation(c.activation, "/f/x.ttf");
    EXPECT_EQ(outcome.activated, c.activated);
    EXPECT_EQ(outcome.note, c.note);
  }
  // The command is one shell word whatever the folder is called.
  EXPECT_EQ(describe_activation(with(Status::failed_without_detail), "/home/ada/My Fonts/x.ttf").note,
            not_switched_on("'/home/ada/My Fonts'"));
  // A single quote can't be escaped inside single quotes, so the word is closed, an escaped quote
  // added and a new word opened: Ada's turns into 'Ada'\''s'. The C++ literal doubles the
  // backslash.
  EXPECT_EQ(describe_activation(with(Status::failed_without_detail), "/home/ada/Ada's/x.ttf").note,
            not_switched_on("'/home/ada/Ada'\\''s'"));
}

// Installs into a temporary folder with a stand-in font service that records what it was asked.
class Install : public ::testing::Test {
 protected:
  // The setting points at a folder that doesn't exist yet. Tests that need files in it beforehand
  // create it themselves; in the others the install has to make it.
  Install() : setting_("TYPESTEAD_INSTALL_DIR", (dir_ / "Fonts").c_str()) {
    // Reports success for any path, so results through this service are activated without a note
    // unless the install fails earlier. The callbacks capture this, so service_ must not be used
    // after the fixture is gone.
    service_.activate = [this](const std::string& path) {
      activated_.push_back(path);
      platform::FontActivation a;
      a.status = Status::registered;
      return a;
    };
    service_.forget = [this](const std::string& path) { forgotten_.push_back(path); };
  }
  fs::path fonts() const { return dir_ / "Fonts"; }
  // Gives a fixture the file name a test wants, in a folder apart from the install folder.
  // Installed names derive from the source's name, so this decides what the test expects to find.
  fs::path source(const std::string& fixture, const std::string& name) {
    fs::create_directories(dir_ / "source");
    fs::copy_file(fixture_fonts() / fixture, dir_ / "source" / name, fs::copy_options::overwrite_existing);
    return dir_ / "source" / name;
  }

  // Members are built in declaration order and setting_ is initialised from dir_, so dir_ must
  // stay first. Destruction runs in reverse, so the setting goes before the folder does.
  TempDir dir_;
  ScopedEnv setting_;
  FontService service_;
  // Paths in call order. Tests compare whole vectors, so a missing, extra or reordered call to the
  // service fails too.
  std::vector<std::string> activated_, forgotten_;
};

TEST_F(Install, WritesCollectionFacesAsStandaloneFilesNamedByFlavour) {
  // Mixed.ttc is copied as Sans.ttc, and the names expected below start with "Sans", the name of
  // the source file.
  const fs::path sans = source("Mixed.ttc", "Sans.ttc");
  // Face 2 of this collection has CFF outlines, which is why its file ends in .otf while face 0
  // below ends in .ttf.
  const auto cff = install_font(sans.string() + "#2", std::nullopt, service_);
  ASSERT_TRUE(cff.has_value()) << cff.error();
  EXPECT_EQ(cff->installed_path, (fonts() / "Sans-face2.otf").string());
  EXPECT_FALSE(cff->already_existed);
  EXPECT_TRUE(cff->activated);
  EXPECT_EQ(cff->note, std::nullopt);
  EXPECT_EQ(read_bytes(fonts() / "Sans-face2.otf"), extract_face(read_bytes(sans), 2).value());
  EXPECT_EQ(ots_complaints(fonts() / "Sans-face2.otf"), "");

  const auto first = install_font(sans.string() + "#0", std::nullopt, service_);
  // The source lies outside the install folder, so a repeat is a second copy and not a match with
  // the first: face 0 goes to Sans-face0.ttf, then to Sans-face0-1.ttf.
  const auto again = install_font(sans.string() + "#0", std::nullopt, service_);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first->installed_path, (fonts() / "Sans-face0.ttf").string());
  EXPECT_EQ(again->installed_path, (fonts() / "Sans-face0-1.ttf").string());
  EXPECT_EQ(activated_, (std::vector<std::string>{cff->installed_path, first->installed_path, again->installed_path}));

  // The index is checked against the collection, and the extraction error reaches the caller
  // unchanged.
  EXPECT_EQ(install_font(sans.string() + "#7", std::nullopt, service_).error(),
            "face index 7 out of range (collection has 3 faces)");
}

TEST_F(Install, CopiesSingleFontsWithoutOverwriting) {
  const fs::path serif = source("Serif.otf", "Serif.otf");
  fs::create_directories(fonts());
  write_text(fonts() / "Serif.otf", "someone else's file");
  // fs::exists follows links and answers false for a dangling one, so a check for free names that
  // rested on it alone would pick Serif-1.otf.
  fs::create_symlink(dir_ / "nowhere.otf", fonts() / "Serif-1.otf");  // a dangling link is not free either

  const auto result = install_font(serif.string() + "#0", std::nullopt, service_);
  ASSERT_TRUE(result.has_value()) << result.error();
  // Serif.otf is a file and Serif-1.otf a link, so the count moves on to 2.
  EXPECT_EQ(result->installed_path, (fonts() / "Serif-2.otf").string());
  EXPECT_EQ(read_bytes(fonts() / "Serif-2.otf"), read_bytes(serif));
  EXPECT_EQ(read_bytes(fonts() / "Serif.otf"), ascii("someone else's file"));
  // Writing through the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.otf"));
}

TEST_F(Install, ReducesTargetNameToItsLastComponent) {
  const fs::path sans = source("Sans.ttf", "Sans.ttf");
  for (const std::string& target : std::vector<std::string>{"../Other.ttf", (dir_ / "elsewhere/Other.ttf").string()}) {
    const auto result = install_font(sans.string() + "#0", target, service_);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(fs::path(result->installed_path).parent_path(), fonts()) << target;
    // The second round finds Other.ttf taken by the first and gets a numbered name, so just the
    // first five characters, "Other", are compared.
    EXPECT_EQ(fs::path(result->installed_path).filename().string().substr(0, 5), "Other") << target;
  }
  // These are the places where the two targets would have landed if their folders had been
  // honoured.
  EXPECT_FALSE(fs::exists(dir_ / "Other.ttf"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
  // A target without a usable last component counts as no target, and the source's own name is
  // used. Sans.ttf is still free, since the rounds above wrote names starting with "Other".
  const auto unnamed = install_font(sans.string() + "#0", std::string(".."), service_);
  ASSERT_TRUE(unnamed.has_value());
  EXPECT_EQ(unnamed->installed_path, (fonts() / "Sans.ttf").string());
}

TEST_F(Install, RecognisesAFontAlreadyInPlace) {
  fs::create_directories(fonts());
  fs::copy_file(fixture_fonts() / "Sans.ttf", fonts() / "Sans.ttf");
  // The source already is the file it would be installed as, so nothing is copied, yet the font
  // still goes through activation.
  const auto result = install_font((fonts() / "Sans.ttf").string() + "#0", std::nullopt, service_);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_TRUE(result->already_existed);
  EXPECT_EQ(result->installed_path, (fonts() / "Sans.ttf").string());
  // One entry in the folder proves that no numbered copy such as Sans-1.ttf was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(fonts()), fs::directory_iterator()), 1);
  EXPECT_EQ(activated_, (std::vector<std::string>{(fonts() / "Sans.ttf").string()}));
}

TEST_F(Install, GivesUpClearlyWhenEveryNumberedNameIsTaken) {
  const fs::path sans = source("Sans.ttf", "Sans.ttf");
  fs::create_directories(fonts());
  write_text(fonts() / "Sans.ttf", "taken");
  // With Sans.ttf itself this takes 1000 names. 999 is the last number tried, so a gap anywhere in
  // the range would let the install succeed.
  for (int n = 1; n <= 999; ++n) write_text(fonts() / ("Sans-" + std::to_string(n) + ".ttf"), "taken");
  const auto result = install_font(sans.string() + "#0", std::nullopt, service_);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "copy failed: Sans.ttf and Sans-1.ttf to Sans-999.ttf are all taken in " +
                                fonts().string() + "; remove or rename some of them and try again");
  EXPECT_EQ(read_bytes(fonts() / "Sans-999.ttf"), ascii("taken"));
  // A failed install must not reach the font service.
  EXPECT_TRUE(activated_.empty());
}

TEST_F(Install, ReportsMissingSourcesAndUncreatableFolders) {
  // The "#" inside the name checks that the id is split at its last hash, so the error shows the
  // whole path without the face index.
  const std::string missing = (dir_ / "gone #2.ttf").string();
  EXPECT_EQ(install_font(missing + "#0", std::nullopt, service_).error(), "source font not found: " + missing);
  EXPECT_FALSE(fs::exists(fonts())) << "nothing is created for a missing source";

  const fs::path sans = source("Sans.ttf", "Sans.ttf");
  // A plain file where a parent folder is needed makes creation fail whatever rights the user has;
  // a read-only folder would not stop root.
  write_text(dir_ / "file", "");
  ScopedEnv blocked("TYPESTEAD_INSTALL_DIR", (dir_ / "file/Fonts").c_str());
  EXPECT_EQ(install_font(sans.string() + "#0", std::nullopt, service_).error(),
            "could not create " + (dir_ / "file/Fonts").string() + ": Not a directory");
  // The bytes start like ones the next test installs, so the refusal comes from the folder and not
  // from the content.
  EXPECT_EQ(install_font_bytes("x.ttf", {0, 1, 0, 0}, service_).error(),
            "could not create " + (dir_ / "file/Fonts").string() + ": Not a directory");
}

TEST_F(Install, InstallsBytesUnderTheLastComponentOfTheFilename) {
  struct Case {
    std::string filename;
    std::vector<std::uint8_t> bytes;
    std::string outcome;  // file name written, or the error
  };
  // The cases share one folder and run in order: the second "My Font.ttf" finds the first and
  // becomes "My Font-1.ttf", so reordering them changes the expected names. The last byte of each
  // accepted case differs to tell the files apart. Bodies of five bytes pass because only the
  // four-byte signature decides; Short.ttf has three bytes and can't hold one.
  const std::vector<Case> cases{
      {"  ", {1}, "filename required"},
      {"", {1}, "filename required"},
      {"Kit.ttf", {}, "empty bytes"},
      {"Notes.ttf", {'h', 'i', '!', '\n'}, "not a font file: Notes.ttf"},
      {"Short.ttf", {0, 1, 0}, "not a font file: Short.ttf"},
      {"sub/My Font.ttf", {0, 1, 0, 0, 2}, "My Font.ttf"},
      {"sub/My Font.ttf", {'t', 'r', 'u', 'e', 3}, "My Font-1.ttf"},
      {"/", {'w', 'O', 'F', '2', 4}, "font.ttf"},
      {"../../Escape.otf", {'O', 'T', 'T', 'O', 5}, "Escape.otf"},
  };
  for (const Case& c : cases) {
    const auto result = install_font_bytes(c.filename, c.bytes, service_);
    if (!result) {
      // A case meant to succeed that fails also ends up here, and the message then shows its error
      // against the expected file name.
      EXPECT_EQ(result.error(), c.outcome) << c.filename;
      continue;
    }
    EXPECT_EQ(result->installed_path, (fonts() / c.outcome).string()) << c.filename;
    EXPECT_EQ(read_bytes(result->installed_path), c.bytes) << c.filename;
    EXPECT_FALSE(result->already_existed);
  }
}

TEST_F(Install, UninstallRemovesOnlyFontFilesDirectlyInTheFolder) {
  fs::create_directories(fonts() / "sub");
  for (const char* name : {"Sans.ttf", "Upper.OTF", "Pack.ttc", "sub/Deep.ttf"}) write_text(fonts() / name, "x");
  write_text(dir_ / "Outside.ttf", "x");
  // The link sits in the folder but leads out of it. Removal judges where a path leads, so this
  // one is refused while "sub/../Upper.OTF" below is accepted.
  fs::create_symlink(dir_ / "Outside.ttf", fonts() / "Link.ttf");

  struct Case {
    std::string path;
    std::string outcome;  // "true", "false" or the error
  };
  // A collection is refused even directly in the folder, since .ttc is not among the removable
  // extensions; Upper.OTF shows that letter case doesn't matter. A file that is already gone
  // answers false and is no error.
  const std::vector<Case> cases{
      {(fonts() / "Pack.ttc").string(), "That is not a font file."},
      {(fonts() / "sub/Deep.ttf").string(), "Only a font in your Fonts folder can be removed here."},
      {(fonts() / "Link.ttf").string(), "Only a font in your Fonts folder can be removed here."},
      {(dir_ / "Outside.ttf").string(), "Only a font in your Fonts folder can be removed here."},
      {(fonts() / "Gone.ttf").string(), "false"},
      {(fonts() / "Sans.ttf").string(), "true"},
      {(fonts() / "sub/../Upper.OTF").string(), "true"},
  };
  for (const Case& c : cases) {
    const auto removed = uninstall_font(c.path, service_);
    EXPECT_EQ(removed ? (*removed ? "true" : "false") : removed.error(), c.outcome) << c.path;
  }
  EXPECT_FALSE(fs::exists(fonts() / "Sans.ttf"));
  EXPECT_FALSE(fs::exists(fonts() / "Upper.OTF"));
  EXPECT_TRUE(fs::exists(dir_ / "Outside.ttf"));
  EXPECT_TRUE(fs::exists(fonts() / "Pack.ttc"));
  // The service hears just of the two files really removed, in case order and with the ".."
  // resolved. Refused paths and the missing Gone.ttf don't appear.
  EXPECT_EQ(forgotten_, (std::vector<std::string>{(fonts() / "Sans.ttf").string(), (fonts() / "Upper.OTF").string()}));

  // The install folder itself has to resolve before a path can be compared with it, so its absence
  // is reported first.
  ScopedEnv absent("TYPESTEAD_INSTALL_DIR", (dir_ / "absent").c_str());
  EXPECT_EQ(uninstall_font((dir_ / "Outside.ttf").string(), service_).error(), "Fonts folder: No such file or directory");
}

// Activation with the real fontconfig, configured to read only a temporary font folder.
class Fontconfig : public ::testing::Test {
 protected:
  // The initialisers run before the body, so fontconfig_ is set up while the Fonts folder doesn't
  // exist yet; the body then creates it.
  Fontconfig()
      : config_file_(dir_ / "fonts.conf"),
        install_env_("TYPESTEAD_INSTALL_DIR", (dir_ / "Fonts").c_str()),
        fontconfig_(config_file_, dir_ / "Fonts", dir_ / "cache") {
    fs::create_directories(dir_ / "Fonts");
  }
  // Asks a separate process, so the answer comes from the files and the configuration, not from
  // state held in this one. fc-list prints a colon after the path, and searching for it keeps
  // "Sans.ttf" from matching a longer name.
  bool fc_list_has(const fs::path& file) {
    const auto listed = run_shell("FONTCONFIG_FILE=" + shell_quote(config_file_.string()) + " fc-list : file");
    return listed.output.find(file.string() + ":") != std::string::npos;
  }

  // fontconfig_ takes config_file_, and the other members derive from dir_, so this order of
  // declaration must stay.
  TempDir dir_;
  fs::path config_file_;
  ScopedEnv install_env_;
  ScopedFontconfig fontconfig_;
};

TEST_F(Fontconfig, InstalledFontsJoinTheConfigurationOnce) {
  // Without a service argument the install goes to the real fontconfig.
  const auto installed = install_font_bytes("Sans.ttf", read_bytes(fixture_fonts() / "Sans.ttf"));
  ASSERT_TRUE(installed.has_value()) << installed.error();
  EXPECT_TRUE(installed->activated);
  EXPECT_EQ(installed->note, std::nullopt);
  EXPECT_TRUE(fc_list_has(dir_ / "Fonts/Sans.ttf")) << "another fontconfig program sees the face";

  // Installing the file where it already lies activates it a second time, which must still count
  // as activated.
  const auto in_place = install_font(installed->installed_path + "#0", std::nullopt);
  ASSERT_TRUE(in_place.has_value()) << in_place.error();
  EXPECT_TRUE(in_place->already_existed);
  EXPECT_TRUE(in_place->activated);
  EXPECT_EQ(platform::activate_font_file(installed->installed_path).status, Status::already_registered);

  ASSERT_TRUE(uninstall_font(installed->installed_path).value());
  EXPECT_FALSE(fc_list_has(dir_ / "Fonts/Sans.ttf"));
}

TEST_F(Fontconfig, FontsOutsideTheConfiguredFoldersAreNotSwitchedOn) {
  // Replaces the fixture's setting with a folder that the temporary configuration doesn't list, so
  // the file is written but fontconfig can't take it up.
  ScopedEnv elsewhere("TYPESTEAD_INSTALL_DIR", (dir_ / "Unlisted").c_str());
  const auto installed = install_font_bytes("Sans.ttf", read_bytes(fixture_fonts() / "Sans.ttf"));
  ASSERT_TRUE(installed.has_value()) << installed.error();
  EXPECT_FALSE(installed->activated);
  EXPECT_EQ(installed->note, not_switched_on((dir_ / "Unlisted").string()) + " (fontconfig: the folder " +
                                 (dir_ / "Unlisted").string() + " is not in its configuration)");
  EXPECT_TRUE(fs::exists(dir_ / "Unlisted/Sans.ttf")) << "the file stays where it was written";

  // A file in a folder fontconfig reads, but not a font its reader accepts.
  write_text(dir_ / "Fonts/Notes.ttf", "not a font\n");
  const auto unreadable = platform::activate_font_file((dir_ / "Fonts/Notes.ttf").string());
  EXPECT_EQ(unreadable.status, Status::failed);
  EXPECT_EQ(unreadable.reason, "it found no font it can read in " + (dir_ / "Fonts/Notes.ttf").string());

  // A relative path gets the status that maps to "could not address", a different note from the
  // one about fc-cache.
  const auto relative = describe_activation(platform::activate_font_file("relative/Sans.ttf"), "relative/Sans.ttf");
  EXPECT_EQ(relative.note, "could not address relative/Sans.ttf");
}

}  // namespace
}  // namespace typestead::fonts
