// Reading the argument text of one bridge call into a JSON object.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/command_table.h"

namespace typestead {

// Font bytes arrive as arrays of integers, about four characters per byte; this leaves room for
// any font a student meets while keeping a runaway page from exhausting memory.
inline constexpr std::size_t kMaxArgumentText = std::size_t{512} << 20;
inline constexpr std::size_t kMaxArgumentDepth = 64;

struct ParsedArguments {
  Json object;                              // always an object
  std::vector<std::string> duplicate_keys;  // JSON pointers of keys written twice
};

// Empty text reads as an empty object. Arrays whose elements are all integers 0-255 are kept as
// binary values, so that a font sent as bytes costs one byte per byte in memory.
std::expected<ParsedArguments, std::string> parse_arguments(std::string_view text,
                                                            std::size_t max_size = kMaxArgumentText);

// "a string", "a number", "an array", ... for error texts.
std::string json_kind(const Json& value);

}  // namespace typestead
