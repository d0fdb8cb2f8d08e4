/*
 * Pins down version parsing: accepted text must order by numeric value and print back unchanged,
 * while anything else must yield an error.
 */
#include <gtest/gtest.h>

#include "shell/update/version.h"

namespace typestead::update {
namespace {

TEST(UpdateVersionTest, OrdersNumberByNumber) {
  // Pairs such as 0.4.9 and 0.4.10 fail under plain string comparison, where "9" sorts after "1".
  const std::pair<const char*, const char*> older_newer[] = {
      {"0.4.9", "0.4.10"}, {"0.4.10", "0.4.11"}, {"0.4.99", "0.5.0"}, {"0.9.9", "1.0.0"},
      {"1.2.3", "1.10.0"}, {"9.0.0", "10.0.0"},  {"0.0.0", "0.0.1"},  {"4294967294.0.0", "4294967295.0.0"},
  };
  for (const auto& [older, newer] : older_newer) {
    SCOPED_TRACE(std::string(older) + " < " + newer);
    const auto a = parse_version(older).value();
    const auto b = parse_version(newer).value();
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_EQ(to_string(b), newer);
  }
  EXPECT_EQ(parse_version("0.4.10").value(), parse_version("0.4.10").value());
}

TEST(UpdateVersionTest, RefusesAnythingButThreePlainNumbers) {
  // 4294967296 is one past the largest part accepted above; the last entry starts with a
  // full-width digit, not ASCII.
  for (const char* garbage : {"", "1", "1.2", "1.2.3.4", "1..3", ".1.2", "1.2.", "v1.2.3", "1.2.3-beta", "1.2.3+build",
                              " 1.2.3", "1.2.3 ", "01.2.3", "1.02.3", "1.2.03", "-1.2.3", "+1.2.3", "1.2.x",
                              "4294967296.0.0", "1,2,3", "１.2.3"}) {
    SCOPED_TRACE(garbage);
    const auto version = parse_version(garbage);
    // ASSERT leaves the test here, so error() is never read from a successful result.
    ASSERT_FALSE(version);
    EXPECT_NE(version.error().find("is not a version"), std::string::npos);
  }
}

}  // namespace
}  // namespace typestead::update
