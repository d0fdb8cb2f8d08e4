// The read-only Adobe Fonts probe over a home folder of the test's own.
#include <gtest/gtest.h>

#include "font_test_support.h"
#include "fonts/adobe_probe.h"
#include "fonts/font_json.h"

namespace typestead::fonts {
namespace {

using namespace testing;

// The verdicts are compared word for word, so a change to the wording in the probe has to be made
// here too.
const std::string kHashVerdict =
    "READ-ONLY. entitlements.xml carries a server-side state hash Adobe's CoreSync verifies on every sync. "
    "Hand-injecting Typestead kits here corrupts the hash; CoreSync responds by wiping our entries and may force a "
    "re-sync that affects the user's real Adobe Fonts library. Stick with the auto-installer to ~/Library/Fonts "
    "which Adobe apps already pick up via CoreText.";
const std::string kNoHashVerdict =
    "no server-state hash detected. write injection is theoretically possible but Adobe's CoreSync has not been "
    "observed allowing it across multiple Creative Cloud versions. recommend: stick with the auto-installer.";

// Font tags and family names are counted independently: families outside any font element are
// still listed with a font count of 0.
TEST(EntitlementText, CountsFontsTakesFiveFamiliesAndLooksForTheHash) {
  std::string seven;
  // Seven families go past the limit of five, so the font count and the length of the sample list
  // differ.
  for (int i = 1; i <= 7; ++i) seven += "<font><familyName>Family " + std::to_string(i) + "</familyName></font>";
  struct Case {
    const char* why;
    std::string text;
    std::uint64_t fonts;
    std::vector<std::string> families;
    bool hash;
  };
  // A family name runs from its opening tag to the next closing tag, whatever lies between. In the
  // unclosed case "Two" has no closing tag of its own, so the one after "Three" ends it and the
  // result is "Two<familyName>Three". An opening tag with no close after it adds nothing. Entities
  // and spaces are kept as stored.
  const std::vector<Case> cases{
      {"seven families", seven, 7, {"Family 1", "Family 2", "Family 3", "Family 4", "Family 5"}, false},
      {"entity kept", "<font><familyName>Black &amp; White</familyName></font>", 1, {"Black &amp; White"}, false},
      {"state without fonts", "<entitlements><state>abc123</state></entitlements>", 0, {}, true},
      {"unclosed family ends the list",
       "<familyName>One</familyName><familyName>Two<familyName>Three</familyName>", 0, {"One", "Two<familyName>Three"}, false},
      {"opening tag without any close", "<familyName>One</familyName><familyName>Open", 0, {"One"}, false},
      {"only the plain tag counts", "<font id=\"1\"></font><fonts><font>", 1, {}, false},
      {"untrimmed", "<familyName>  Spaced  </familyName>", 0, {"  Spaced  "}, false},
  };
  for (const Case& c : cases) {
    const AdobeFontsProbe probe = read_entitlements(c.text, true);
    EXPECT_EQ(probe.font_count, c.fonts) << c.why;
    EXPECT_EQ(probe.sample_families, c.families) << c.why;
    EXPECT_EQ(probe.has_server_state_hash, c.hash) << c.why;
    EXPECT_EQ(probe.verdict, c.hash ? kHashVerdict : kNoHashVerdict) << c.why;
  }
}

class Probe : public ::testing::Test {
 protected:
  // home_ reads dir_, so dir_ must be declared first. The probe then looks below the temporary
  // folder instead of the user's own home.
  Probe() : home_("HOME", dir_.path().c_str()) {}
  fs::path livetype() const { return dir_ / "Library/Application Support/Adobe/CoreSync/plugins/livetype"; }
  TempDir dir_;
  ScopedEnv home_;
};

TEST_F(Probe, AnswersTheEmptyReportWithoutTheFolder) {
  const auto probe = coresync_probe();
  ASSERT_TRUE(probe.has_value());
  // Compares the whole text, so key order counts as well. The verdict can be spliced in unescaped
  // because it holds no double quotes or backslashes.
  EXPECT_EQ(to_json(*probe).dump(), "{\"livetype_present\":false,\"font_count\":0,\"sample_families\":[],"
                                    "\"has_server_state_hash\":false,\"verdict\":\"" + kNoHashVerdict + "\"}");
  EXPECT_FALSE(fs::exists(dir_ / "Library")) << "the probe creates nothing";
}

TEST_F(Probe, ReadsTheEntitlementFileAndChangesNothing) {
  fs::create_directories(livetype() / ".c");
  const std::string xml = "<?xml version=\"1.0\"?><entitlements><state>h4sh</state>"
                          "<font><familyName>Acumin</familyName></font></entitlements>";
  write_text(livetype() / ".c/entitlements.xml", xml);
  // Taken before the probe runs; an equal time afterwards also rules out a rewrite with the same
  // content.
  const auto before = fs::last_write_time(livetype() / ".c/entitlements.xml");
  const auto probe = coresync_probe();
  ASSERT_TRUE(probe.has_value());
  EXPECT_TRUE(probe->livetype_present);
  EXPECT_EQ(probe->font_count, 1u);
  EXPECT_EQ(probe->sample_families, (std::vector<std::string>{"Acumin"}));
  EXPECT_TRUE(probe->has_server_state_hash);
  EXPECT_EQ(probe->verdict, kHashVerdict);
  EXPECT_EQ(read_bytes(livetype() / ".c/entitlements.xml"), ascii(xml));
  EXPECT_EQ(fs::last_write_time(livetype() / ".c/entitlements.xml"), before);
}

TEST_F(Probe, TreatsAFileThatIsNotUtf8AsUnreadable) {
  fs::create_directories(livetype() / ".c");
  // The byte 0xFF can't occur in UTF-8. The text also holds a state and a font tag, so a count of
  // 0 and no hash show that the whole file was set aside, not just the bad part.
  write_text(livetype() / ".c/entitlements.xml", "<state>\xFF</state><font>");
  const auto probe = coresync_probe();
  ASSERT_TRUE(probe.has_value());
  // Presence depends on the folder and stays true when the file can't be used.
  EXPECT_TRUE(probe->livetype_present);
  EXPECT_EQ(probe->font_count, 0u);
  EXPECT_FALSE(probe->has_server_state_hash);
  EXPECT_EQ(probe->verdict, kNoHashVerdict);
}

}  // namespace
}  // namespace typestead::fonts
