// The command bridge between the page and native code: one table of named commands, each reading
// its arguments from one JSON object and answering a JSON value or a plain error text.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace typestead {

// A value crossing the bridge. Object keys keep the order in which they were written, reals are
// single precision (written in the shortest form that reads back to the same float), and byte
// arrays are held as binary values (`bytes_value`) and written as JSON arrays of integers 0-255.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

struct EngineState;

// What every command can reach. The shell owns one context for the life of the process.
struct CommandContext {
  // The engine record stored once by start-up (in every outcome); null until then.
  std::shared_ptr<EngineState> engine;
  // Sends a shell event to the page. Callable from any thread; may be empty (no window).
  std::function<void(std::string_view event, std::string_view payload_json)> emit;
};

// `json` is the result's JSON text when ok, else the JSON string of the error text.
struct BridgeAnswer {
  bool ok;
  std::string json;
};

BridgeAnswer dispatch_command(CommandContext& ctx, std::string_view name, std::string_view args_json);

// Receives an answer's JSON text piece by piece, in order.
using TextSink = std::function<void(std::string_view)>;

// As dispatch_command, but a successful answer's JSON text goes to `out` as it is written (the
// answer's `json` stays empty), so a long answer such as the library scan is never held whole.
// On an error the answer carries it as dispatch_command's does; `out` may then have received the
// beginning of a text that will not be finished.
BridgeAnswer dispatch_command_to(CommandContext& ctx, std::string_view name, std::string_view args_json,
                                 const TextSink& out);

// ---- for the files that define commands ------------------------------------------------------

// A command body answers its result or one error text worded for the user.
using CommandResult = std::expected<Json, std::string>;

// Thrown by the argument readers only; dispatch turns it into the answer, so a command body that
// reads all its arguments first never runs with a bad argument.
struct ArgumentError {
  std::string text;
};

// The argument object of one call, with readers that fail in the bridge's words (they name the
// command and the key). Keys that no reader asks for are ignored.
class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& object, std::vector<std::string> duplicate_keys = {})
      : command_(command), object_(object), duplicate_keys_(std::move(duplicate_keys)) {}

  std::string text(std::string_view key) const;                           // required string
  std::optional<std::string> optional_text(std::string_view key) const;   // absent or null: nullopt
  std::optional<bool> optional_flag(std::string_view key) const;          // absent or null: nullopt
  std::optional<std::uint32_t> optional_u32(std::string_view key) const;  // whole, 0..4294967295
  std::vector<std::uint8_t> bytes(std::string_view key) const;            // required, integers 0-255
  // The raw value, for readers of records (null when absent).
  const Json& value(std::string_view key) const;

  std::string_view command() const { return command_; }
  // Keys written twice in one object, as JSON pointers ("/request/font_id"); the last value is kept.
  const std::vector<std::string>& duplicate_keys() const { return duplicate_keys_; }

  [[noreturn]] void fail_missing(std::string_view key) const;
  [[noreturn]] void fail_invalid(std::string_view key, std::string_view reason) const;

 private:
  std::string_view command_;
  const Json& object_;
  std::vector<std::string> duplicate_keys_;
};

// The request of `export_variable_font`: an object {"font_id", "axes", "family_suffix"} or the
// same three fields as an array in that order.
struct VfExportRequest {
  std::string font_id;
  std::vector<std::pair<std::string, float>> axes;  // in the order given; a repeated tag keeps its last value
  std::optional<std::string> family_suffix;
};
VfExportRequest read_export_request(const CommandArgs& args, std::string_view key);

using CommandHandler = CommandResult (*)(CommandContext& ctx, const CommandArgs& args);
// A command whose answer is long and regular writes its JSON text into `out` itself rather than
// building a value that is written afterwards.
using WritingHandler = std::expected<void, std::string> (*)(CommandContext& ctx, const CommandArgs& args,
                                                            const TextSink& out);

struct CommandEntry {
  std::string_view name;
  CommandHandler run;
  WritingHandler write = nullptr;  // set instead of `run`
};

// Each group of commands lives in its own file.
std::span<const CommandEntry> font_commands();    // native/fonts/font_commands.cpp
std::span<const CommandEntry> engine_commands();  // native/shell/engine_commands.cpp
std::span<const CommandEntry> system_commands();  // native/shell/system_commands.cpp

// The whole table: font, engine, then system commands.
std::span<const CommandEntry> command_table();

// A byte array result: written as a JSON array of integers.
Json bytes_value(std::vector<std::uint8_t> bytes);

// Writes a result as JSON text: floats in their shortest single-precision form, binary values as
// arrays of integers. Fails with the writer's message (for example text that is not UTF-8).
std::expected<std::string, std::string> write_json(const Json& value);

}  // namespace typestead
