/*
 * Checks the parsing of minisign keys and signatures, and the verification built on it, against
 * files produced by the real tool. The keys are made once for the suite; a test signs data with
 * them, parses the text and hands the result to the verifier, which answers the trusted comment or
 * an error. Bad input is divided by stage: malformed text must already fail in parsing, while
 * well-formed text with altered content must parse and fail only in verification. Signature errors
 * are also held to containing the word "signature", whatever the letter case.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "shell/update/minisign.h"
#include "minisign_tools.h"

namespace typestead::update {
namespace {

using testing::MinisignWorkshop;

// Only a view is returned, so the string has to outlive its use. A temporary is fine within a
// single call, but must not be kept as a span beyond that statement.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string lowercase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class MinisignTest : public ::testing::Test {
 protected:
  // Key making runs an external program, so it is done once and shared. The tests only read the
  // key texts and change copies of them.
  static void SetUpTestSuite() {
    workshop_ = new MinisignWorkshop();
    release_key_text_ = workshop_->make_key("release");
    other_key_text_ = workshop_->make_key("other");
  }
  static void TearDownTestSuite() {
    delete workshop_;
    workshop_ = nullptr;
  }

  // Parsed anew on each call, so a test can alter its key without touching another's. A key text
  // that does not parse throws here.
  static MinisignKey release_key() { return parse_public_key(release_key_text_).value(); }

  static inline MinisignWorkshop* workshop_ = nullptr;
  static inline std::string release_key_text_;
  static inline std::string other_key_text_;
  // The length is given because the literal contains a zero byte: 16 characters before it, the
  // zero itself and 17 after it make 34. Without the length the string would end after "archive".
  static inline const std::string kData = std::string("a bundle archive\0with a zero byte\n", 34);
  static inline const std::string kComment = "typestead-student 0.4.11 linux-x86_64";
};

TEST_F(MinisignTest, AcceptsTheSignerAndAnswersTheTrustedComment) {
  const std::string signature_text = workshop_->sign("release", kData, kComment);
  const auto signature = parse_signature(signature_text);
  ASSERT_TRUE(signature) << signature.error();
  const auto comment = verify_data(release_key(), *signature, bytes_of(kData));
  ASSERT_TRUE(comment) << comment.error();
  EXPECT_EQ(*comment, kComment);

  // Hashed piece by piece as a download arrives, the file checks the same.
  DataDigest digest;
  // The same 34 bytes arrive as 5, none and 29. The empty piece in the middle must not change the
  // digest.
  digest.update(bytes_of(kData.substr(0, 5)));
  digest.update({});
  digest.update(bytes_of(kData.substr(5)));
  const auto streamed = verify_digest(release_key(), *signature, digest.finish());
  ASSERT_TRUE(streamed) << streamed.error();
  EXPECT_EQ(*streamed, kComment);
}

TEST_F(MinisignTest, RefusesEveryTamperedPieceAndAForeignKey) {
  const std::string good = workshop_->sign("release", kData, kComment);
  auto other_key = parse_public_key(other_key_text_).value();
  // A key that claims the release key's id but holds another public key.
  auto impostor_key = other_key;
  // With the id matching, a comparison of ids cannot catch this key, so the signature check itself
  // has to refuse it.
  impostor_key.key_id = release_key().key_id;

  struct Case {
    const char* name;
    std::string signature_text;
    std::string data;
    MinisignKey key;
  };
  std::string flipped_data = kData;
  // Turns the last letter of "bundle" from e into a, keeping the length the same.
  flipped_data[7] ^= 0x04;
  std::string edited_comment = good;
  // The replacement is as long as the original, so only the content of the signed comment differs.
  edited_comment.replace(edited_comment.find("0.4.11"), 6, "0.4.12");
  const Case cases[] = {
      {"a flipped bit in the data", good, flipped_data, release_key()},
      {"a flipped bit in the file signature", testing::flip_base64_bit(good, 1, 40), kData, release_key()},
      {"a flipped bit in the global signature", testing::flip_base64_bit(good, 3, 0), kData, release_key()},
      {"an edited trusted comment", edited_comment, kData, release_key()},
      {"another key", good, kData, other_key},
      {"another key claiming the same id", good, kData, impostor_key},
      {"a flipped bit in the key id", testing::flip_base64_bit(good, 1, 3), kData, release_key()},
      {"a truncated data file", good, kData.substr(0, kData.size() - 1), release_key()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto signature = parse_signature(c.signature_text);
    // Parsing must succeed, as each case alters values and not the form of the text.
    ASSERT_TRUE(signature) << signature.error();
    const auto result = verify_data(c.key, *signature, bytes_of(c.data));
    ASSERT_FALSE(result);
    // The page tells signing faults apart by this word.
    EXPECT_NE(lowercase(result.error()).find("signature"), std::string::npos) << result.error();
  }
}

// The trusted comment is covered by the global signature, which is made over the file signature
// and the comment, so it can be checked before any data is downloaded. An edited comment or a
// different key must still be refused.
TEST_F(MinisignTest, TheCheckStepTrustsTheCommentWithoutTheData) {
  const auto signature = parse_signature(workshop_->sign("release", kData, kComment)).value();
  EXPECT_EQ(authentic_trusted_comment(release_key(), signature).value(), kComment);

  auto edited = signature;
  edited.trusted_comment = "typestead-student 9.9.9 linux-x86_64";
  EXPECT_FALSE(authentic_trusted_comment(release_key(), edited));
  EXPECT_FALSE(authentic_trusted_comment(parse_public_key(other_key_text_).value(), signature));
}

TEST_F(MinisignTest, RefusesTheLegacyUnhashedForm) {
  // The refusal comes from parsing, before a key or the data plays a part.
  const auto signature = parse_signature(workshop_->sign("release", kData, kComment, /*legacy=*/true));
  ASSERT_FALSE(signature);
  EXPECT_NE(signature.error().find("legacy"), std::string::npos) << signature.error();
}

TEST_F(MinisignTest, ReadsTheKeyAsTheBuildSettingCarriesIt) {
  const std::string setting =
      testing::base64(std::vector<unsigned char>(release_key_text_.begin(), release_key_text_.end()));
  // The setting is the whole key file in base64, comment line included. 152 characters are 38
  // groups of four, which hold 112 to 114 bytes of text.
  EXPECT_EQ(setting.size(), 152u);
  const auto key = parse_public_key_setting(setting);
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key->key_id, release_key().key_id);
  EXPECT_EQ(key->public_key, release_key().public_key);

  // The key's line is cut in its middle: minisign writes the key id without leading zeros, so the
  // text's length, and what a cut near its end removes, changes from key to key.
  for (const std::string& bad : {std::string(), std::string("not base64!"), setting.substr(0, 100),
                                testing::base64({'h', 'e', 'l', 'l', 'o'})}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_public_key_setting(bad));
  }
}

TEST_F(MinisignTest, RefusesMalformedKeys) {
  const auto lines = testing::lines_of(release_key_text_);
  auto key_bytes = testing::unbase64(lines[1]);
  auto other_algorithm = key_bytes;
  // The first two bytes name the algorithm, so this changes the mark and leaves the key id and key
  // intact.
  other_algorithm[1] = 'X';
  auto short_key = key_bytes;
  short_key.pop_back();

  // Each text breaks one rule of the two-line form. The "@@@@" replaces exactly four characters,
  // so the length stays right and only the alphabet is wrong.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"only the key line", lines[1] + "\n"},
      {"no comment prefix", "minisign public key\n" + lines[1] + "\n"},
      {"a third line", release_key_text_ + "extra\n"},
      {"not base64", lines[0] + "\n" + "@@@@" + lines[1].substr(4) + "\n"},
      {"space inside the base64", lines[0] + "\n" + lines[1].substr(0, 10) + " " + lines[1].substr(10) + "\n"},
      {"one byte short", lines[0] + "\n" + testing::base64(short_key) + "\n"},
      {"another algorithm", lines[0] + "\n" + testing::base64(other_algorithm) + "\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(parse_public_key(text));
  }
  // Windows line ends are only a different way of saving the same file.
  EXPECT_TRUE(parse_public_key(lines[0] + "\r\n" + lines[1] + "\r\n"));
  // The line end after the key may be missing.
  EXPECT_TRUE(parse_public_key(lines[0] + "\n" + lines[1]));
}

TEST_F(MinisignTest, RefusesMalformedSignatures) {
  const std::string good = workshop_->sign("release", kData, kComment);
  // The four lines are the untrusted comment, the file signature, the trusted comment and the
  // global signature, in that order.
  const auto lines = testing::lines_of(good);
  auto sig_bytes = testing::unbase64(lines[1]);
  auto other_algorithm = sig_bytes;
  other_algorithm[1] = 'Q';
  auto global_bytes = testing::unbase64(lines[3]);
  global_bytes.pop_back();
  // Swaps one line in a copy, so the cases below do not affect each other.
  auto with = [&](std::size_t index, const std::string& replacement) {
    auto copy = lines;
    copy[index] = replacement;
    return testing::join_lines(copy);
  };

  // The cases cover the number of lines, the two comment prefixes, the base64 text, the decoded
  // lengths and the algorithm mark.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"the public key instead", release_key_text_},
      {"no global signature", testing::join_lines({lines[0], lines[1], lines[2]})},
      {"a fifth line", good + "more\n"},
      {"no untrusted comment prefix", with(0, "signature")},
      {"no trusted comment prefix", with(2, kComment)},
      {"signature not base64", with(1, "!" + lines[1].substr(1))},
      {"signature one byte short", with(1, testing::base64({sig_bytes.begin(), sig_bytes.end() - 1}))},
      {"another algorithm", with(1, testing::base64(other_algorithm))},
      {"global signature one byte short", with(3, testing::base64(global_bytes))},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const auto signature = parse_signature(text);
    ASSERT_FALSE(signature);
    // Parsing errors need the word too, even for empty text, so that they are recognised like
    // failed verifications.
    EXPECT_NE(lowercase(signature.error()).find("signature"), std::string::npos) << signature.error();
  }
}

}  // namespace
}  // namespace typestead::update
