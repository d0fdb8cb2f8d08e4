/*
 * Checks both directions of the JSON text exchanged between page and shell. A request is parsed
 * into a kind, a command name and arguments kept as JSON text, or into an error in plain words; a
 * result or error is wrapped into a reply object. Where JSON text comes out, most tests parse it
 * again, so spacing and key order do not matter. Refusals sit in a table of input and exact
 * wording.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "shell/bridge_request.h"

namespace typestead {
namespace {

TEST(BridgeRequestTest, ReadsACommandWithItsArguments) {
  auto request = parse_bridge_request(R"({"kind":"invoke","command":"load_font_bytes","args":{"id":"/a.ttf#0"}})");
  ASSERT_TRUE(request) << request.error();
  EXPECT_EQ(request->kind, BridgeCallKind::command);
  EXPECT_EQ(request->command, "load_font_bytes");
  EXPECT_EQ(nlohmann::json::parse(request->args_json), nlohmann::json({{"id", "/a.ttf#0"}}));
}

TEST(BridgeRequestTest, MissingOrNullArgumentsBecomeAnEmptyObject) {
  // Absent and null arguments both end as the exact text `{}`, so a command that takes none still
  // receives an object.
  for (const char* text : {R"({"kind":"invoke","command":"scan_fonts"})",
                           R"({"kind":"invoke","command":"scan_fonts","args":null})"}) {
    auto request = parse_bridge_request(text);
    ASSERT_TRUE(request) << text;
    EXPECT_EQ(request->args_json, "{}");
  }
}

TEST(BridgeRequestTest, ReadsTheShellFacilityCalls) {
  // These kinds carry no command member; the kind alone selects the call.
  EXPECT_EQ(parse_bridge_request(R"({"kind":"deep-links-current"})")->kind, BridgeCallKind::deep_links_current);
  EXPECT_EQ(parse_bridge_request(R"({"kind":"updater-check"})")->kind, BridgeCallKind::updater_check);
  EXPECT_EQ(parse_bridge_request(R"({"kind":"updater-install"})")->kind, BridgeCallKind::updater_install);
  EXPECT_EQ(parse_bridge_request(R"({"kind":"restart"})")->kind, BridgeCallKind::restart);
}

struct BadCase {
  // Becomes the suffix of the test's name, so it must be unique and use just letters, digits and
  // underscores.
  const char* name;
  std::string text;
  std::string error;
};

class BadRequestTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRequestTest, AnswersWithWords) {
  auto request = parse_bridge_request(GetParam().text);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error(), GetParam().error);
}

// Each row has one fault. A JSON array is valid JSON, so it gets a different message from broken
// text, while a missing, non-text or empty command share one. The argument messages name both the
// command and the JSON type that was found.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRequestTest,
    ::testing::Values(
        BadCase{"malformed", R"({"kind":"invoke","command":)", "the request is not valid JSON"},
        BadCase{"empty", "", "the request is not valid JSON"},
        BadCase{"not_an_object", R"(["invoke","scan_fonts"])", "the request must be a JSON object"},
        BadCase{"no_kind", R"({"command":"scan_fonts"})", "the request names no kind of call"},
        BadCase{"unknown_kind", R"({"kind":"eval"})", "unknown kind of call: eval"},
        BadCase{"no_command", R"({"kind":"invoke"})", "the request names no command"},
        BadCase{"command_not_text", R"({"kind":"invoke","command":7})", "the request names no command"},
        BadCase{"empty_command", R"({"kind":"invoke","command":""})", "the request names no command"},
        BadCase{"args_array", R"({"kind":"invoke","command":"install_font","args":[1,2]})",
                "the arguments of install_font must be a JSON object, not array"},
        BadCase{"args_string", R"({"kind":"invoke","command":"install_font","args":"x"})",
                "the arguments of install_font must be a JSON object, not string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeRequestTest, RefusesOversizedRequestsBeforeParsing) {
  // One byte over the limit. Spaces alone are not valid JSON either, so getting the size message
  // instead of the JSON one proves that the size is checked first.
  std::string huge(kMaxBridgeRequestBytes + 1, ' ');
  auto request = parse_bridge_request(huge);
  ASSERT_FALSE(request);
  EXPECT_TRUE(request.error().starts_with("the request is too large for the shell")) << request.error();
}

TEST(BridgeReplyTest, WrapsResultsAndErrorsForTheInjectedScript) {
  // The result is inserted as JSON, not quoted again: the text `[1,2]` arrives as an array of two
  // numbers.
  EXPECT_EQ(nlohmann::json::parse(bridge_reply_text(true, "[1,2]")), nlohmann::json({{"ok", true}, {"value", {1, 2}}}));
  // The error part must already be JSON too, hence `json_string` first; the quotes and the newline
  // survive the round trip.
  EXPECT_EQ(nlohmann::json::parse(bridge_reply_text(false, json_string("read failed: \"x\"\n"))),
            nlohmann::json({{"ok", false}, {"error", "read failed: \"x\"\n"}}));
  // Invalid UTF-8 from a system message must still give valid JSON.
  EXPECT_EQ(nlohmann::json::parse(json_string("bad \xff byte")).get<std::string>(), "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace typestead
