#pragma once
// Text conversions for names and paths found inside font files and on disk. Everything that leaves
// the native side is UTF-8; these helpers decide what happens to bytes that are not.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace typestead::fonts {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// UTF-16 big-endian to UTF-8. A trailing odd byte is ignored; an unpaired surrogate gives nothing.
std::optional<std::string> decode_utf16be(std::span<const std::uint8_t> bytes);

// Each byte taken as the code point of the same value (U+0000-U+00FF), written as UTF-8.
std::string latin1_to_utf8(std::span<const std::uint8_t> bytes);

// Removes leading and trailing characters with the Unicode White_Space property from UTF-8 text.
std::string trim_unicode_whitespace(std::string_view utf8);

}  // namespace typestead::fonts
