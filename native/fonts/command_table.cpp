// Dispatch of one bridge call: find the command, read the argument object, run the body, write
// the answer. Nothing thrown inside a command escapes; every failure becomes an error text.
#include "fonts/command_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "fonts/json_args.h"

namespace typestead {
namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string error_json(std::string_view text) {
  // The error text may carry a path that is not UTF-8; the page still gets a readable string.
  return Json(std::string(text)).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

BridgeAnswer failure(std::string_view text) { return {false, error_json(text)}; }

const CommandEntry* find_command(std::string_view name) {
  for (const CommandEntry& entry : command_table()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// ---- the writer ---------------------------------------------------------------------------

// "0," .. "255," once, so that a font of 25 MB is written without formatting a number per byte.
struct ByteTexts {
  std::array<std::array<char, 4>, 256> text{};
  std::array<std::uint8_t, 256> length{};
  ByteTexts() {
    for (int b = 0; b < 256; ++b) {
      auto [end, ec] = std::to_chars(text[b].data(), text[b].data() + 3, b);
      (void)ec;
      *end = ',';
      length[b] = static_cast<std::uint8_t>(end - text[b].data() + 1);
    }
  }
};
const ByteTexts kByteTexts;

void write_bytes(std::string& out, const std::vector<std::uint8_t>& bytes) {
  const std::size_t start = out.size();
  // At most "255," per byte plus the brackets; the buffer is filled without being cleared first.
  out.resize_and_overwrite(start + 2 + bytes.size() * 4, [&](char* buffer, std::size_t) {
    char* cursor = buffer + start;
    *cursor++ = '[';
    for (std::uint8_t b : bytes) {
      std::memcpy(cursor, kByteTexts.text[b].data(), 4);
      cursor += kByteTexts.length[b];
    }
    if (!bytes.empty()) --cursor;  // the last comma
    *cursor++ = ']';
    return static_cast<std::size_t>(cursor - buffer);
  });
}

template <typename Number>
void write_number(std::string& out, Number number) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  (void)ec;
  out.append(buffer, end);
}

void write_string(std::string& out, const std::string& text) {
  out += Json(text).dump();  // escapes, and refuses text that is not UTF-8
}

void write_value(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      write_number(out, value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      write_number(out, value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float: {
      const float number = value.get<float>();
      // Shortest text that reads back to the same float; JSON has no infinities or NaN.
      if (std::isfinite(number)) {
        write_number(out, number);
      } else {
        out += "null";
      }
      return;
    }
    case Json::value_t::string:
      write_string(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::binary:
      write_bytes(out, value.get_binary());
      return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ',';
        first = false;
        write_value(out, element);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) out += ',';
        first = false;
        write_string(out, key);
        out += ':';
        write_value(out, element);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = [] {
    std::vector<CommandEntry> all;
    for (auto group : {font_commands(), engine_commands(), system_commands()}) {
      all.insert(all.end(), group.begin(), group.end());
    }
    return all;
  }();
  return table;
}

Json bytes_value(std::vector<std::uint8_t> bytes) { return Json::binary(std::move(bytes)); }

std::expected<std::string, std::string> write_json(const Json& value) {
  try {
    std::string out;
    write_value(out, value);
    return out;
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

namespace {

// One call. With `out`, the answer's text goes there; without, it comes back in the answer (a
// value's text is moved there whole, not copied piece by piece).
BridgeAnswer dispatch(CommandContext& ctx, std::string_view name, std::string_view args_json, const TextSink* out) {
  const CommandEntry* entry = find_command(name);
  if (entry == nullptr) return failure("unknown command " + quoted(name));

  auto parsed = parse_arguments(args_json);
  if (!parsed) return failure("command " + std::string(name) + ": " + parsed.error());

  CommandResult result;
  try {
    CommandArgs args(entry->name, parsed->object, std::move(parsed->duplicate_keys));
    if (entry->write != nullptr) {
      std::string collected;
      const auto written =
          entry->write(ctx, args, out ? *out : TextSink([&](std::string_view piece) { collected += piece; }));
      if (!written) return failure(written.error());
      return {true, std::move(collected)};
    }
    result = entry->run(ctx, args);
  } catch (const ArgumentError& e) {
    return failure(e.text);
  } catch (const std::exception& e) {
    return failure("command " + std::string(name) + " failed: " + e.what());
  }
  if (!result) return failure(result.error());

  auto text = write_json(*result);
  if (!text) return failure(text.error());
  if (!out) return {true, std::move(*text)};
  (*out)(*text);
  return {true, {}};
}

}  // namespace

BridgeAnswer dispatch_command(CommandContext& ctx, std::string_view name, std::string_view args_json) {
  return dispatch(ctx, name, args_json, nullptr);
}

BridgeAnswer dispatch_command_to(CommandContext& ctx, std::string_view name, std::string_view args_json,
                                 const TextSink& out) {
  return dispatch(ctx, name, args_json, &out);
}

}  // namespace typestead
