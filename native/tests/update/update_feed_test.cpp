/*
 * Exercises the two steps that turn feed text into an update: parse_feed reads the entry for one
 * target, and check_offer weighs its signature and version against the public key and the running
 * version. feed_with builds a well-formed feed, which the tests break one field at a time or fill
 * with differently signed text. The minisign keys are made once for the suite, and signed_for
 * signs a fixed text because no archive is downloaded here. check_offer answers in two layers: an
 * error when the signature does not back the offer, an empty value when the offer is genuine but
 * not newer.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "shell/update/update_feed.h"
#include "minisign_tools.h"

namespace typestead::update {
namespace {

using testing::MinisignWorkshop;
using json = nlohmann::json;

constexpr const char* kTarget = "linux-x86_64";

// The archive address is built from `version` too, so 0.4.11 gives typestead-student-0.4.11.tar.
// The signature text goes in as given, which lets a test pair the feed with a signature that does
// not fit it.
json feed_with(const std::string& version, const std::string& signature_text) {
  return json{{"version", version},
              {"date", "2026-12-01T10:00:00Z"},
              {"notes", "Sharper previews."},
              {"platforms",
               {{kTarget, {{"url", "https://releases.example.test/typestead-student-" + version + ".tar"},
                           {"size", 48213504},
                           {"signature", signature_text}}}}}};
}

class UpdateFeedTest : public ::testing::Test {
 protected:
  // Both keys are shared by the suite. Offers are checked against the release key; the other one
  // exists to sign with a key that check_offer was not given. A key text that does not parse ends
  // the setup with the exception from value().
  static void SetUpTestSuite() {
    workshop_ = new MinisignWorkshop();
    key_ = new MinisignKey(parse_public_key(workshop_->make_key("release")).value());
    workshop_->make_key("other");
  }
  static void TearDownTestSuite() {
    delete key_;
    delete workshop_;
  }

  // check_offer gets no archive, so the signed bytes can stay fixed; what varies between cases is
  // the trusted comment and the key.
  static std::string signed_for(const std::string& comment, const std::string& key = "release") {
    return workshop_->sign(key, "archive bytes", comment);
  }

  static inline MinisignWorkshop* workshop_ = nullptr;
  static inline MinisignKey* key_ = nullptr;
  static inline const Version kRunning{0, 4, 10};
};

TEST_F(UpdateFeedTest, ReadsTheOfferForThisTarget) {
  const std::string signature = signed_for("typestead-student 0.4.11 linux-x86_64");
  const auto offer = parse_feed(feed_with("0.4.11", signature).dump(), kTarget);
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_EQ(offer->version, "0.4.11");
  EXPECT_EQ(offer->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(offer->notes, "Sharper previews.");
  EXPECT_EQ(offer->url, "https://releases.example.test/typestead-student-0.4.11.tar");
  EXPECT_EQ(offer->size, 48213504u);
  EXPECT_EQ(offer->signature_text, signature);

  // Date and notes may be left out; other targets are none of our business.
  json bare = feed_with("0.4.11", signature);
  // A missing date and a null notes field must both read as empty text, and the bare string under
  // darwin-aarch64, which is no proper entry, must not spoil the entry asked for.
  bare.erase("date");
  bare["notes"] = nullptr;
  bare["platforms"]["darwin-aarch64"] = "anything";
  const auto bare_offer = parse_feed(bare.dump(), kTarget);
  ASSERT_TRUE(bare_offer) << bare_offer.error();
  EXPECT_EQ(bare_offer->date, "");
  EXPECT_EQ(bare_offer->notes, "");
}

TEST_F(UpdateFeedTest, RefusesFeedsThatCannotBeRead) {
  // "sig" is no real signature, yet the feed parses with it, as the last check of this test shows:
  // parse_feed hands the signature text on and leaves judging it to check_offer.
  const json good = feed_with("0.4.11", "sig");
  // Each case changes a fresh copy, so a refusal comes from that one edit and not from an earlier
  // one.
  auto edit = [&](const std::function<void(json&)>& change) {
    json copy = good;
    change(copy);
    return copy.dump();
  };
  // The oversized case fills the notes alone with kMaxFeedBytes characters, so the braces and the
  // other fields push the whole text past the limit.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "<html>Service unavailable</html>"},
      {"truncated JSON", good.dump().substr(0, 40)},
      {"a JSON list", "[]"},
      {"larger than 64 KiB", edit([](json& f) { f["notes"] = std::string(kMaxFeedBytes, 'x'); })},
      {"no version", edit([](json& f) { f.erase("version"); })},
      {"a numeric version", edit([](json& f) { f["version"] = 411; })},
      {"a garbage version", edit([](json& f) { f["version"] = "latest"; })},
      {"notes that are not text", edit([](json& f) { f["notes"] = json::array(); })},
      {"no platforms", edit([](json& f) { f.erase("platforms"); })},
      {"no entry for this target", edit([](json& f) { f["platforms"].erase(kTarget); })},
      {"an http address", edit([](json& f) { f["platforms"][kTarget]["url"] = "http://releases.example.test/a.tar"; })},
      {"a file address", edit([](json& f) { f["platforms"][kTarget]["url"] = "file:///tmp/a.tar"; })},
      {"an address without host", edit([](json& f) { f["platforms"][kTarget]["url"] = "https:///a.tar"; })},
      {"a space in the address", edit([](json& f) { f["platforms"][kTarget]["url"] = "https://a.test/a b.tar"; })},
      {"no address", edit([](json& f) { f["platforms"][kTarget].erase("url"); })},
      {"a zero size", edit([](json& f) { f["platforms"][kTarget]["size"] = 0; })},
      {"a negative size", edit([](json& f) { f["platforms"][kTarget]["size"] = -5; })},
      {"a fractional size", edit([](json& f) { f["platforms"][kTarget]["size"] = 1.5; })},
      {"a size in text", edit([](json& f) { f["platforms"][kTarget]["size"] = "100"; })},
      {"no signature", edit([](json& f) { f["platforms"][kTarget].erase("signature"); })},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const auto offer = parse_feed(text, kTarget);
    ASSERT_FALSE(offer);
    EXPECT_TRUE(offer.error().starts_with("the update feed")) << offer.error();
  }
  // The counterpart that must pass: URL schemes ignore case, so HTTPS is as good as https. It also
  // shows that the feed all the edits start from is readable.
  EXPECT_TRUE(parse_feed(edit([](json& f) { f["platforms"][kTarget]["url"] = "HTTPS://A.test/a.tar"; }), kTarget));
}

TEST_F(UpdateFeedTest, OffersOnlyASignedStrictlyNewerRelease) {
  const auto offer = parse_feed(feed_with("0.4.11", signed_for("typestead-student 0.4.11 linux-x86_64")).dump(),
                                kTarget).value();
  const auto checked = check_offer(offer, *key_, kRunning, kTarget);
  ASSERT_TRUE(checked) << checked.error();
  ASSERT_TRUE(checked->has_value());
  EXPECT_EQ((*checked)->version, (Version{0, 4, 11}));
  EXPECT_EQ((*checked)->signature.trusted_comment, "typestead-student 0.4.11 linux-x86_64");
  EXPECT_EQ((*checked)->offer.url, offer.url);

  // The same genuine release is no update for a build that already runs it or a newer one.
  for (const Version running : {Version{0, 4, 11}, Version{0, 4, 12}, Version{1, 0, 0}}) {
    SCOPED_TRACE(to_string(running));
    const auto up_to_date = check_offer(offer, *key_, running, kTarget);
    ASSERT_TRUE(up_to_date) << up_to_date.error();
    EXPECT_FALSE(up_to_date->has_value());
  }
  // 0.4.10 → 0.4.9 would be a downgrade, however genuine the signature.
  const auto stale = parse_feed(feed_with("0.4.9", signed_for("typestead-student 0.4.9 linux-x86_64")).dump(),
                                kTarget).value();
  // The versions must be compared as numbers: as text "0.4.9" sorts after "0.4.10" and would pass
  // for newer, while 9 < 10 makes it older. A genuine but older release is an empty answer, not an
  // error.
  const auto stale_checked = check_offer(stale, *key_, kRunning, kTarget);
  ASSERT_TRUE(stale_checked) << stale_checked.error();
  EXPECT_FALSE(stale_checked->has_value());
}

TEST_F(UpdateFeedTest, RefusesOffersWhoseSignatureDoesNotBackThem) {
  const std::string good = signed_for("typestead-student 0.4.11 linux-x86_64");
  std::string edited_comment = good;
  // Both texts are six characters long, so the layout of the signature file stays as it was and
  // just the signed wording no longer matches.
  edited_comment.replace(edited_comment.find("0.4.11"), 6, "0.5.00");
  const std::pair<const char*, std::string> signatures[] = {
      {"a comment edited after signing", edited_comment},
      {"another key", signed_for("typestead-student 0.4.11 linux-x86_64", "other")},
      {"a signed version other than the plain one", signed_for("typestead-student 0.4.12 linux-x86_64")},
      {"another target", signed_for("typestead-student 0.4.11 darwin-aarch64")},
      {"another product", signed_for("typestead-pro 0.4.11 linux-x86_64")},
      {"minisign's default comment", signed_for("timestamp:1797348999\tfile:typestead-student.tar")},
      {"a garbage signed version", signed_for("typestead-student 0.4.11-rc1 linux-x86_64")},
      {"a doubled space", signed_for("typestead-student  0.4.11 linux-x86_64")},
      {"a malformed signature", "untrusted comment: x\nnot a signature\n"},
      {"the legacy form", workshop_->sign("release", "archive bytes", "typestead-student 0.4.11 linux-x86_64", true)},
  };
  for (const auto& [name, signature] : signatures) {
    SCOPED_TRACE(name);
    const auto offer = parse_feed(feed_with("0.4.11", signature).dump(), kTarget);
    // Even the malformed signature has to get through parse_feed, which proves that the refusal
    // below is check_offer's.
    ASSERT_TRUE(offer) << offer.error();
    const auto checked = check_offer(*offer, *key_, kRunning, kTarget);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("signature"), std::string::npos) << checked.error();
  }
}

}  // namespace
}  // namespace typestead::update
