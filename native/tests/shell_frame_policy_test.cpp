/*
 * Checks which callers the shell answers. `refuse_caller` looks at the calling frame, its address,
 * the address the view shows and the content mode, and returns a reason or nothing. Acceptance
 * needs the main frame, with both addresses on the app's origin for that mode. `origin_of`, tested
 * at the end, reduces an address to scheme, host and port.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/frame_policy.h"

namespace typestead {
namespace {

constexpr const char* kApp = "typestead-ui://localhost/index.html";
constexpr const char* kDev = "http://localhost:5175/";

struct CallerCase {
  const char* name;
  ContentMode mode;
  bool top_level;
  // Kept apart from the view's address because the two can differ: a caller on the app's page is
  // still refused once the view shows another site.
  std::string caller_url;
  std::string view_url;
  bool answered;
};

class CallerTest : public ::testing::TestWithParam<CallerCase> {};

TEST_P(CallerTest, AnswersOnlyTheMainFrameOnTheAppsOwnContent) {
  const CallerCase& c = GetParam();
  auto refusal = refuse_caller({c.top_level, c.caller_url}, c.view_url, c.mode);
  EXPECT_EQ(!refusal.has_value(), c.answered) << (refusal ? *refusal : "answered");
  // Just the start of the reason is fixed here, so its wording can change without touching the
  // table.
  if (refusal) {
    EXPECT_TRUE(refusal->starts_with("refused: "));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallerTest,
    ::testing::Values(
        CallerCase{"app_main_frame", ContentMode::embedded, true, kApp, kApp, true},
        CallerCase{"app_route", ContentMode::embedded, true, "typestead-ui://localhost/index.html#/learn/kerning",
                   kApp, true},
        CallerCase{"app_iframe", ContentMode::embedded, false, kApp, kApp, false},
        CallerCase{"about_blank_frame", ContentMode::embedded, false, "about:blank", kApp, false},
        CallerCase{"about_blank_top", ContentMode::embedded, true, "about:blank", kApp, false},
        CallerCase{"data_document", ContentMode::embedded, true, "data:text/html,<p>x", kApp, false},
        CallerCase{"blob_document", ContentMode::embedded, true,
                   "blob:typestead-ui://localhost/6a1e0c1c-9d7b-4b1a-8a86-7ad4b6f4a2f1", kApp, false},
        CallerCase{"navigated_elsewhere", ContentMode::embedded, true, "https://example.com/", "https://example.com/",
                   false},
        CallerCase{"view_left_the_app", ContentMode::embedded, true, kApp, "https://example.com/", false},
        CallerCase{"lookalike_host", ContentMode::embedded, true, "typestead-ui://localhost.example/index.html",
                   "typestead-ui://localhost.example/index.html", false},
        CallerCase{"dev_server_in_embedded_mode", ContentMode::embedded, true, kDev, kDev, false},
        CallerCase{"dev_server", ContentMode::development, true, kDev, kDev, true},
        CallerCase{"dev_server_by_address", ContentMode::development, true, "http://127.0.0.1:5175/#/color",
                   "http://127.0.0.1:5175/", true},
        CallerCase{"dev_other_port", ContentMode::development, true, "http://localhost:5176/",
                   "http://localhost:5176/", false},
        CallerCase{"embedded_in_dev_mode", ContentMode::development, true, kApp, kApp, false},
        CallerCase{"dev_iframe", ContentMode::development, false, kDev, kDev, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OriginTest, ReadsSchemeHostAndPort) {
  EXPECT_EQ(origin_of("typestead-ui://localhost/index.html"), "typestead-ui://localhost");
  // Scheme and host become lower case and the port is kept, so origins can be compared as plain
  // text.
  EXPECT_EQ(origin_of("HTTP://LocalHost:5175/x?y"), "http://localhost:5175");
  // A user name in the address gives no origin at all; it is not just stripped.
  EXPECT_EQ(origin_of("http://user@localhost:5175/"), std::nullopt);
  EXPECT_EQ(origin_of("about:blank"), std::nullopt);
  EXPECT_EQ(origin_of("data:text/html,hi"), std::nullopt);
  // The address inside a blob address is not unwrapped, so such a document does not inherit the
  // app's origin.
  EXPECT_EQ(origin_of("blob:typestead-ui://localhost/abc"), std::nullopt);
  EXPECT_EQ(origin_of(""), std::nullopt);
}

}  // namespace
}  // namespace typestead
