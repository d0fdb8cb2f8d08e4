/*
 * Checks the text helpers on hand-written bytes: trimming, UTF-8 validation and repair, and
 * decoding of UTF-16BE and Latin-1. The UTF-8 helpers keep or mark broken input, while the UTF-16
 * decoder gives no result for an unpaired surrogate.
 */
#include "fonts/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace typestead::fonts {
namespace {

TEST(TrimUnicodeWhitespace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // Some literals are split, as in "\xA0" "c", because a hex escape would otherwise swallow the
  // following letter as another digit.
  const Case cases[] = {
      {"  https://example.com \n", "https://example.com"},
      {"\t\v\f\r\nx\r\n", "x"},
      {"\xC2\xA0https://example.com\xE3\x80\x80", "https://example.com"},  // no-break and ideographic space
      {"\xE2\x80\x83x\xE2\x80\xA8", "x"},                                  // em space, line separator
      {"a b\xC2\xA0" "c", "a b\xC2\xA0" "c"},                                // inside stays
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                                  // zero-width space is not white space
      {"x\xC3\xA9", "x\xC3\xA9"},
      {"\xFF x \xFF", "\xFF x \xFF"},                                      // broken bytes are kept, never skipped
      {" \xC2", "\xC2"},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.text), c.trimmed) << c.text;
}

TEST(Utf8Lossy, ReplacesEachMaximalIllFormedSubsequenceOnce) {
  struct Case {
    const char* why;
    std::string bytes;
    std::string text;
  };
  // E2 82 is a valid start of a longer sequence, so the two bytes share one mark. ED A0 and F4 90
  // cannot begin a valid one, so each byte gets its own.
  const Case cases[] = {
      {"valid text stays", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a stray byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"a surrogate is not UTF-8", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a cut sequence costs one mark", "\xE2\x82x", "\xEF\xBF\xBDx"},
      {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.why;
    // Text is valid exactly when repair leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.why;
  }
  EXPECT_TRUE(is_valid_utf8("HTTP/1.1 200 OK\r\n"));
}

TEST(Utf16Be, DecodesPairsAndRefusesUnpairedSurrogates) {
  using Units = std::vector<std::uint8_t>;
  EXPECT_EQ(decode_utf16be(Units{0x00, 0x41, 0x00, 0xE9}), "A\xC3\xA9");
  // D83D and DE00 combine to 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
  EXPECT_EQ(decode_utf16be(Units{0xD8, 0x3D, 0xDE, 0x00}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(decode_utf16be(Units{0x00, 0x41, 0x00}), "A");  // trailing odd byte
  EXPECT_EQ(decode_utf16be(Units{0xD8, 0x3D}), std::nullopt);
  // A low surrogate in first place is refused even though an ordinary unit follows.
  EXPECT_EQ(decode_utf16be(Units{0xDE, 0x00, 0x00, 0x41}), std::nullopt);
  EXPECT_EQ(latin1_to_utf8(Units{'w', 0xE9}), "w\xC3\xA9");
}

}  // namespace
}  // namespace typestead::fonts
