/*
 * Drives the command dispatcher, the argument parser and the JSON writer from outside and compares
 * their answers as exact text. Most command tests send a name and argument text through
 * dispatch_command and look at the BridgeAnswer, whose json holds either the result or an error
 * string; the rest call parse_arguments, write_json or read_export_request directly. The reader
 * tests at the end use nlohmann::json as the judge: both sides must accept the same texts and read
 * the same values. Messages are spelled out literally, so rewording one in the program means
 * changing it here too.
 */
#include "fonts/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "fonts/json_args.h"
#include "shell/engine_supervisor.h"

namespace typestead {
namespace {

// A failed answer carries its message as a JSON string, so it is parsed to drop the quotes and
// escapes before comparing. The expectation does not stop the test; a successful answer that is
// not a string then makes get throw.
std::string error_text(const BridgeAnswer& answer) {
  EXPECT_FALSE(answer.ok) << answer.json;
  return Json::parse(answer.json).get<std::string>();
}

// Each call gets a fresh context without an engine record, so nothing carries over between calls
// and engine_port answers 0.
BridgeAnswer call(std::string_view name, std::string_view args) {
  CommandContext ctx;
  return dispatch_command(ctx, name, args);
}

TEST(CommandTable, HoldsExactlyTheNineteenCommands) {
  std::set<std::string> names;
  for (const CommandEntry& entry : command_table()) names.insert(std::string(entry.name));
  const std::set<std::string> expected = {
      "scan_fonts",      "load_font_bytes",  "start_watching",   "font_directory_summary",
      "install_font",    "install_font_bytes", "uninstall_font", "is_in_user_fonts",
      "export_variable_font", "coresync_probe", "engine_port",   "engine_token",
      "engine_status",   "screen_access",    "open_screen_recording_settings", "open_automation_settings", "capture_screen",
      "open_external",   "open_adobe_host"};
  EXPECT_EQ(names, expected);
  // The set above swallows repeats, so the size is checked as well: a table of twenty entries with
  // one name listed twice would pass the first check and fail this one.
  EXPECT_EQ(command_table().size(), 19u);
}

TEST(CommandTable, NamesMatchExactlyAndCaseSensitively) {
  for (const char* name : {"Engine_port", "ENGINE_PORT", "engine_port ", "", "engine"}) {
    const std::string text = error_text(call(name, "{}"));
    // The name is echoed unchanged between quotes, which keeps the trailing space of "engine_port
    // " visible in the message.
    EXPECT_EQ(text, "unknown command \"" + std::string(name) + "\"");
  }
  EXPECT_TRUE(call("engine_port", "{}").ok);
}

TEST(CommandTable, MissingAndInvalidArgumentsNameCommandAndKey) {
  struct Case {
    const char* command;
    const char* args;
    const char* expected;
  };
  // The rows pin several rules: null counts as missing for a required argument but is allowed for
  // an optional one, keys are case-sensitive ("URL" does not satisfy "url"), and each command has
  // its own key, so load_font_bytes ignores "fontId" and asks for "id". 4294967296 is 2^32, one
  // past the largest accepted delay. The index in the bytes message counts from zero.
  const Case cases[] = {
      {"install_font", "{}", "command install_font is missing its argument \"fontId\""},
      {"install_font", R"({"fontId": null})", "command install_font is missing its argument \"fontId\""},
      {"install_font", R"({"fontId": 7})",
       "command install_font got an invalid argument \"fontId\": expected a string, found the number 7"},
      {"install_font", R"({"fontId": "a#0", "targetName": ["x"]})",
       "command install_font got an invalid argument \"targetName\": expected a string or null, found an array"},
      {"load_font_bytes", R"({"fontId": "a#0"})", "command load_font_bytes is missing its argument \"id\""},
      {"screen_access", R"({"request": "yes"})",
       "command screen_access got an invalid argument \"request\": expected a boolean or null, found a string"},
      {"capture_screen", R"({"delay": -1})",
       "command capture_screen got an invalid argument \"delay\": expected a whole number from 0 to 4294967295, "
       "found the number -1"},
      {"capture_screen", R"({"delay": 1.5})",
       "command capture_screen got an invalid argument \"delay\": expected a whole number from 0 to 4294967295, "
       "found the real number 1.5"},
      {"capture_screen", R"({"delay": 4294967296})",
       "command capture_screen got an invalid argument \"delay\": expected a whole number from 0 to 4294967295, "
       "found the number 4294967296"},
      {"install_font_bytes", R"({"filename": "a.ttf", "bytes": [1, 2, 256]})",
       "command install_font_bytes got an invalid argument \"bytes\": expected byte values 0-255, found the "
       "number 256 at index 2"},
      {"install_font_bytes", R"({"filename": "a.ttf", "bytes": "AAEC"})",
       "command install_font_bytes got an invalid argument \"bytes\": expected an array of byte values 0-255, "
       "found a string"},
      {"open_external", R"({"URL": "https://example.com"})", "command open_external is missing its argument \"url\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(call(c.command, c.args)), c.expected) << c.command << " " << c.args;
  }
}

TEST(CommandTable, MalformedArgumentTextIsRefusedWithoutRunningTheCommand) {
  struct Case {
    const char* args;
    const char* starts_with;
  };
  // engine_port succeeds with an empty object, so a refusal here can come only from the argument
  // text. The byte 0xFF never occurs in UTF-8, which makes the last row invalid although its
  // brackets and quotes balance.
  const Case cases[] = {
      {"{", "command engine_port: the arguments are not valid JSON: "},
      {"{\"a\":1} trailing", "command engine_port: the arguments are not valid JSON: "},
      {"[1,2]", "command engine_port: the arguments must be a JSON object, not an array"},
      {"\"text\"", "command engine_port: the arguments must be a JSON object, not a string"},
      {"{\"a\": \"\xff\"}", "command engine_port: the arguments are not valid JSON: "},
  };
  for (const Case& c : cases) {
    // Only the start is compared for the syntax errors, because what follows the colon is the
    // parser's own detail.
    EXPECT_TRUE(error_text(call("engine_port", c.args)).starts_with(c.starts_with)) << c.args;
  }
}

TEST(CommandTable, DeeplyNestedArgumentsAreRefusedNotOverflowed) {
  // The brackets balance and the text is valid JSON, so depth is the only ground for refusal. A
  // reader that recursed once per bracket would need 100,000 nested calls; the limit of 64 has to
  // stop it long before that.
  const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(error_text(call("engine_port", deep)),
            "command engine_port: the arguments are nested more than 64 levels deep");
}

TEST(CommandTable, OversizedArgumentTextIsRefusedBeforeParsing) {
  // Not even valid JSON: the size alone decides.
  auto parsed = parse_arguments(std::string(1025, '['), 1024);
  ASSERT_FALSE(parsed.has_value());
  // The limit is inclusive: 1024 bytes would still be read, and 1025 is the first size refused.
  EXPECT_EQ(parsed.error(), "the arguments are too large (1025 bytes; at most 1024 bytes)");
  // This text is 7 + 1000 + 2 = 1009 bytes, so it fits under the same limit and is parsed
  // normally.
  EXPECT_TRUE(parse_arguments("{\"a\": \"" + std::string(1000, 'x') + "\"}", 1024).has_value());
}

TEST(CommandTable, EmptyArgumentTextReadsAsNoArguments) {
  EXPECT_EQ(call("engine_port", "").json, "0");
  // Text of nothing but whitespace is not valid JSON, yet it must behave like {} and not like a
  // syntax error.
  EXPECT_EQ(call("engine_port", "  \n").json, "0");
}

TEST(JsonWriter, TextThatIsNotUtf8FailsWithTheWritersMessage) {
  // 0xE9 opens a three-byte sequence in UTF-8, and here the string ends right after it. The
  // failure must come back as an error value, not as an exception leaving write_json.
  auto written = write_json(Json("caf\xe9"));
  ASSERT_FALSE(written.has_value());
  EXPECT_NE(written.error().find("UTF-8"), std::string::npos) << written.error();
}

// ---- result writing -------------------------------------------------------------------------

TEST(JsonWriter, FloatsUseTheShortestTextThatReadsBackToTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // Widening 0.1f to double and printing that would give 0.10000000149011612, so the writer has to
  // work at float precision. Whole values carry no decimal point, and exponents have at least two
  // digits, as in 1e-07.
  const Case cases[] = {{0.1f, "0.1"},   {400.0f, "400"},         {0.7f, "0.7"},        {-12.5f, "-12.5"},
                        {1e-7f, "1e-07"}, {3.4028235e38f, "3.4028235e+38"}, {0.0f, "0"}, {1.0f / 3.0f, "0.33333334"}};
  for (const Case& c : cases) {
    auto text = write_json(Json(c.value));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
    // Exact equality is intended: the text must lead back to the very same float, not to a near
    // one.
    EXPECT_EQ(std::strtof(text->c_str(), nullptr), c.value) << *text;
  }
  // JSON has no notation for infinity, so the writer puts null in its place.
  EXPECT_EQ(*write_json(Json(std::numeric_limits<float>::infinity())), "null");
}

TEST(JsonWriter, EveryFloatOfAWideSampleRoundTrips) {
  // Walk the bit patterns with a stride that touches every exponent.
  for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 0x0001F3A7u) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const std::string text = *write_json(Json(value));
    const float back = std::strtof(text.c_str(), nullptr);
    // Comparing the bytes is stricter than ==, which treats 0 and -0 as equal. The assertion stops
    // at the first mismatch instead of reporting thousands.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    ASSERT_EQ(Json::parse(text).get<float>(), value) << text;  // and it is valid JSON
  }
}

TEST(JsonWriter, ByteArraysAreJsonArraysOfIntegers) {
  EXPECT_EQ(*write_json(bytes_value({})), "[]");
  // 9 and 10, and 99 and 100, lie on either side of a change in digit count, where a hand-written
  // number formatter is most likely to slip.
  EXPECT_EQ(*write_json(bytes_value({0, 9, 10, 99, 100, 255})), "[0,9,10,99,100,255]");
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  const auto parsed = nlohmann::json::parse(*write_json(bytes_value(all)));
  ASSERT_EQ(parsed.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(parsed[i].get<int>(), i);
}

TEST(JsonWriter, ObjectsKeepTheOrderTheirKeysWereWrittenIn) {
  // Json has to be an order-keeping type. A plain nlohmann::json sorts its keys and would write
  // "activated" first.
  Json record = Json::object();
  record["installed_path"] = "/tmp/a \"b\".ttf";
  record["already_existed"] = false;
  record["activated"] = true;
  record["note"] = nullptr;
  record["ratios"] = Json::array({0.5f, 0.72f});
  EXPECT_EQ(*write_json(record),
            R"({"installed_path":"/tmp/a \"b\".ttf","already_existed":false,"activated":true,"note":null,)"
            R"("ratios":[0.5,0.72]})");
}

// ---- arguments ------------------------------------------------------------------------------

TEST(ArgumentParsing, ArraysOfSmallIntegersBecomeBytesAndOthersStayArrays) {
  // An array turns into bytes only if every element is an integer from 0 to 255; a single 256 or
  // string leaves the whole array as it was. The rule is applied at each level separately, so in
  // "e" the inner [1] becomes bytes while the outer array, holding an array and a number, does
  // not.
  auto parsed = parse_arguments(R"({"a": [1, 2, 255], "b": [1, 256], "c": [1, "x"], "d": [], "e": [[1], 2]})");
  ASSERT_TRUE(parsed.has_value());
  const Json& o = parsed->object;
  EXPECT_TRUE(o["a"].is_binary());
  EXPECT_EQ(o["a"].get_binary(), (std::vector<std::uint8_t>{1, 2, 255}));
  EXPECT_EQ(o["b"], Json::parse("[1, 256]"));
  EXPECT_EQ(o["c"], Json::parse(R"([1, "x"])"));
  // An array without elements has nothing that breaks the rule, so it also becomes bytes.
  EXPECT_TRUE(o["d"].is_binary());
  EXPECT_TRUE(o["e"].is_array());
  EXPECT_TRUE(o["e"][0].is_binary());
  EXPECT_EQ(o["e"][1], 2);
}

TEST(ArgumentParsing, BytesReaderAcceptsBothForms) {
  auto parsed = parse_arguments(R"({"bytes": [0, 1, 2]})");
  CommandArgs args("install_font_bytes", parsed->object);
  EXPECT_EQ(args.bytes("bytes"), (std::vector<std::uint8_t>{0, 1, 2}));
  // Built by hand and not by parse_arguments, so the value stays an ordinary array of numbers and
  // takes the reader's other path.
  Json plain = Json::object();
  plain["bytes"] = Json::array({7, 8});
  CommandArgs plain_args("install_font_bytes", plain);
  EXPECT_EQ(plain_args.bytes("bytes"), (std::vector<std::uint8_t>{7, 8}));
}

TEST(ArgumentParsing, RepeatedKeysKeepTheLastValueAndAreRecorded) {
  auto parsed = parse_arguments(R"({"a": 1, "a": 2, "r": {"x": 1, "x": 3}, "l": [{"y": 1, "y": 1}]})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->object["a"], 2);
  EXPECT_EQ(parsed->object["r"]["x"], 3);
  // Each repeat is recorded as a path from the root, with array positions as numbers: /l/0/y is
  // key y in the first element of l. Equal values count too, as y is 1 both times.
  EXPECT_EQ(parsed->duplicate_keys, (std::vector<std::string>{"/a", "/r/x", "/l/0/y"}));
}

// ---- the export request ----------------------------------------------------------------------

VfExportRequest read_request(std::string_view args_text) {
  auto parsed = parse_arguments(args_text);
  EXPECT_TRUE(parsed.has_value()) << args_text;
  // The duplicate list has to be passed along: the parsed object keeps just the last value, so
  // without the list a repeated field could not be refused.
  CommandArgs args("export_variable_font", parsed->object, parsed->duplicate_keys);
  return read_export_request(args, "request");
}

// Turns the outcome into text so that accepted and refused requests can be compared alike. A
// wrongly accepted request shows up as "(accepted)" beside the expected message; an exception of
// another type still fails the test.
std::string request_error(std::string_view args_text) {
  try {
    read_request(args_text);
  } catch (const ArgumentError& e) {
    return e.text;
  }
  return "(accepted)";
}

TEST(ExportRequest, ObjectAndThreeElementArrayAreTheSameRecord) {
  // The second text swaps the fields and leaves out family_suffix, so absent and null must mean
  // the same. In the array form position replaces the names: font_id, axes, family_suffix.
  for (const char* text : {R"({"request": {"font_id": "/f.ttf#0", "axes": {"wght": 650.5, "wdth": 80}, "family_suffix": null}})",
                           R"({"request": {"axes": {"wght": 650.5, "wdth": 80}, "font_id": "/f.ttf#0"}})",
                           R"({"request": ["/f.ttf#0", {"wght": 650.5, "wdth": 80}, null]})"}) {
    const VfExportRequest r = read_request(text);
    EXPECT_EQ(r.font_id, "/f.ttf#0");
    ASSERT_EQ(r.axes.size(), 2u);
    // The axes keep the order of the request; sorted by tag, wdth would come first. 650.5 is
    // exactly representable as a float, so direct comparison works.
    EXPECT_EQ(r.axes[0], (std::pair<std::string, float>{"wght", 650.5f}));
    EXPECT_EQ(r.axes[1], (std::pair<std::string, float>{"wdth", 80.0f}));
    EXPECT_FALSE(r.family_suffix.has_value());
  }
  EXPECT_EQ(read_request(R"({"request": ["/f.ttf#1", {}, "Tuned"]})").family_suffix, "Tuned");
}

TEST(ExportRequest, TheReadersMessagesForBadShapes) {
  const std::string prefix = "command export_variable_font got an invalid argument \"request\": ";
  struct Case {
    const char* args;
    std::string expected;
  };
  // An array that is too short and one that is too long get different messages. Errors in the
  // array form still name the field, as with font_id for the element at position 0. The last row
  // is written out in full because a missing request does not share the prefix.
  const Case cases[] = {
      {R"({"request": ["/f.ttf#0", {}]})", prefix + "invalid length 2, expected struct VfExportRequest with 3 elements"},
      {R"({"request": []})", prefix + "invalid length 0, expected struct VfExportRequest with 3 elements"},
      {R"({"request": ["/f.ttf#0", {}, null, 1]})", prefix + "invalid length 4, expected fewer elements in array"},
      {R"({"request": {"font_id": "a", "font_id": "b", "axes": {}}})", prefix + "duplicate field `font_id`"},
      {R"({"request": {"axes": {}}})", prefix + "missing field `font_id`"},
      {R"({"request": {"font_id": "a"}})", prefix + "missing field `axes`"},
      {R"({"request": {"font_id": "a", "axes": {"wght": "bold"}}})",
       prefix + "axes: expected a number for \"wght\", found a string"},
      {R"({"request": [1, {}, null]})", prefix + "font_id: expected a string, found the number 1"},
      {R"({"request": "a#0"})",
       prefix + "expected struct VfExportRequest (an object or an array of three elements), found a string"},
      {R"({})", "command export_variable_font is missing its argument \"request\""},
  };
  for (const Case& c : cases) EXPECT_EQ(request_error(c.args), c.expected) << c.args;
}

TEST(ExportRequest, ACommandWithABadRequestAnswersTheReadersMessage) {
  // The same bad shape sent through the dispatcher: the ArgumentError must end up as a failed
  // answer with its text unchanged.
  EXPECT_EQ(error_text(call("export_variable_font", R"({"request": ["a", {}]})")),
            "command export_variable_font got an invalid argument \"request\": invalid length 2, expected struct "
            "VfExportRequest with 3 elements");
}

// ---- engine commands --------------------------------------------------------------------------

TEST(EngineCommands, AnswerFromTheStoredRecord) {
  // The record is filled in by hand, so the three commands are shown to read it without an engine
  // running.
  CommandContext ctx;
  ctx.engine = std::make_shared<EngineState>();
  ctx.engine->port = 41234;
  ctx.engine->token = std::string(64, 'a');
  ctx.engine->log_path = "/data/engine.log";
  EXPECT_EQ(dispatch_command(ctx, "engine_port", "{}").json, "41234");
  EXPECT_EQ(dispatch_command(ctx, "engine_token", "{}").json, "\"" + std::string(64, 'a') + "\"");
  EXPECT_EQ(dispatch_command(ctx, "engine_status", "{}").json,
            R"({"port":41234,"error":null,"log_path":"/data/engine.log"})");

  // A new record drops the earlier port, token and log path, so what follows shows the defaults
  // beside an error. In the status, an unset log path is null, while the port is a plain 0.
  ctx.engine = std::make_shared<EngineState>();
  ctx.engine->error = "node sidecar missing";
  EXPECT_EQ(dispatch_command(ctx, "engine_port", "{}").json, "0");
  EXPECT_EQ(dispatch_command(ctx, "engine_token", "{}").json, "\"\"");
  EXPECT_EQ(dispatch_command(ctx, "engine_status", "{}").json,
            R"({"port":0,"error":"node sidecar missing","log_path":null})");
}

}  // namespace
}  // namespace typestead

namespace typestead {
namespace {

// ---- the argument reader against the JSON library as judge -----------------------------------

// Reals compared at single precision, the precision of the bridge.
nlohmann::json narrowed(nlohmann::json value) {
  // A std::function is used because a lambda cannot call itself by name. Arrays and objects are
  // walked to any depth, and integers are left untouched.
  std::function<void(nlohmann::json&)> narrow = [&](nlohmann::json& v) {
    // Our side has already been through float, while the judge holds doubles, so both are rounded
    // alike. 2.5e-50, for example, is below the smallest float and becomes 0 on both sides.
    if (v.is_number_float()) v = static_cast<double>(static_cast<float>(v.get<double>()));
    if (!v.is_structured()) return;
    for (auto& child : v) narrow(child);
  };
  narrow(value);
  return value;
}

nlohmann::json judged(const std::string& text) { return narrowed(nlohmann::json::parse(text)); }

nlohmann::json ours(const std::string& text) {
  auto parsed = parse_arguments(text);
  EXPECT_TRUE(parsed.has_value()) << text << ": " << (parsed ? "" : parsed.error());
  if (!parsed) return nullptr;
  // Writing the parsed object and reading it back with the library turns byte values into number
  // arrays again, so both sides have the same type and shape.
  return narrowed(nlohmann::json::parse(*write_json(parsed->object)));
}

TEST(ArgumentReader, ReadsWhatTheLibraryReads) {
  const char* documents[] = {
      R"({})",
      R"( { "a" : 1 , "b" : [ ] , "c" : { } } )",
      R"({"s": "plain", "e": "\" \\ \/ \b \f \n \r \t", "u": "\u00e9\u4e2d\ud83d\ude00\u0000"})",
      R"({"raw": "é中😀"})",
      R"({"n": [0, -0, 1, -1, 255, 256, 18446744073709551615, -9223372036854775808, 99999999999999999999]})",
      R"({"f": [0.5, -1.25e3, 1E-7, 3.4028235e38, 2.5e-50]})",
      R"({"mixed": [1, 2, "three", [4, [5, 300]], {"six": [7]}, true, false, null]})",
      R"({"bytes": [0,1,2,3,4,5,6,7,8,9,10,99,100,199,200,255]})",
      R"({"nested": {"deeper": {"deepest": [[[]]]}}})",
      "{\"ws\":\t[\r\n1 ,\n 2 ]\n}",
  };
  for (const char* document : documents) EXPECT_EQ(ours(document), judged(document)) << document;
}

TEST(ArgumentReader, RefusesWhatTheLibraryRefuses) {
  // The surrogate rows cover a high half alone, a low half alone and a high half followed by an
  // ordinary character. The bytes ED A0 80 are the same kind of half written directly, which UTF-8
  // forbids.
  const char* documents[] = {
      "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{,}", "{\"a\":[1,]}", "{\"a\":[1 2]}", "{\"a\":[,1]}",
      "{\"a\":01}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":1e}", "{\"a\":-}", "{\"a\":+1}", "{\"a\":0x10}",
      "{\"a\":tru}", "{\"a\":nul}", "{\"a\":True}", "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}", "{\"a\":\"\\ud800\"}",
      "{\"a\":\"\\udc00\"}", "{\"a\":\"\\ud800\\u0041\"}", "{\"a\":\"tab\there\"}", "{\"a\":\"\xc3\"}",
      "{\"a\":\"\xed\xa0\x80\"}", "{\"a\":\"open}", "{'a':1}", "{a:1}", "{\"a\":1}}", "{\"a\":1} x", "{\"a\":[1]]}",
      "{\"a\":NaN}", "{\"a\":Infinity}",
  };
  for (const char* document : documents) {
    // The judge is asked first, so a text that does not belong in the list is reported as such and
    // not blamed on our reader.
    EXPECT_FALSE(nlohmann::json::accept(document)) << "the judge accepts " << document;
    auto parsed = parse_arguments(document);
    ASSERT_FALSE(parsed.has_value()) << document;
    EXPECT_TRUE(parsed.error().starts_with("the arguments are not valid JSON: ")) << parsed.error();
  }
}

TEST(ArgumentReader, AgreesWithTheLibraryOnMutatedDocuments) {
  // Every single-byte deletion and a set of replacements of a varied document: ours accepts a
  // variant exactly when the library does, and then reads the same value.
  const std::string base =
      R"({"id": "/f.ttf#0", "bytes": [0, 12, 255], "axes": {"wght": 650.5, "opsz": -1e2}, "ok": true, )"
      R"("s": "a\"b\u00e9", "n": null, "list": [1, "x", [2], {}]})";
  std::vector<std::string> variants;
  for (std::size_t i = 0; i < base.size(); ++i) {
    variants.push_back(base.substr(0, i) + base.substr(i + 1));
    // Fourteen replacements and one deletion give fifteen variants per position. Some replacements
    // put back the character already there, which just repeats the base text.
    for (char c : std::string("{}[]\",:0-e.\\ a")) {
      std::string v = base;
      v[i] = c;
      variants.push_back(v);
    }
  }
  for (const std::string& v : variants) {
    // accept comes first because parse throws on invalid text. The object check is needed since
    // the library takes any JSON value at the top level, while parse_arguments takes only objects.
    const bool library_accepts = nlohmann::json::accept(v) && nlohmann::json::parse(v).is_object();
    auto parsed = parse_arguments(v);
    ASSERT_EQ(parsed.has_value(), library_accepts) << v;
    if (library_accepts) ASSERT_EQ(narrowed(nlohmann::json::parse(*write_json(parsed->object))), judged(v)) << v;
  }
}

}  // namespace
}  // namespace typestead
