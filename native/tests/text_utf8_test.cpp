#include "shell/text_utf8.h"

#include <gtest/gtest.h>

namespace typestead {
namespace {

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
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
  for (const Case& c : cases) EXPECT_EQ(trim_whitespace(c.text), c.trimmed) << c.text;
}

TEST(Utf8, LossyKeepsValidTextAndMarksEachBadByte) {
  EXPECT_EQ(utf8_lossy("caf\xC3\xA9 \xF0\x9F\x98\x80"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(utf8_lossy("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate is not UTF-8
  EXPECT_TRUE(is_valid_utf8("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(is_valid_utf8("HTTP/1.1 200 \xC0\xAF"));  // overlong
}

}  // namespace
}  // namespace typestead
