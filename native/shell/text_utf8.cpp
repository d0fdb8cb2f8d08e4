/*
 * Checks, repairs and trims UTF-8 text. The public functions walk it one sequence at a time
 * through sequence_length, whose 0 for malformed bytes makes them refuse, replace or stop
 * trimming. No state is kept between calls, and trimming returns a view into the caller's bytes,
 * so the result must not outlive them.
 */
#include "shell/text_utf8.h"

#include <cstdint>

namespace typestead {
namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t min;
  std::uint32_t code;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, as byte() checks no bounds: a text ending in
  // E2 82 stops here.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum 0x80, so the overlong form is refused; ED A0 80
  // gives 0xD800, a surrogate.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = sequence_length(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping a single byte lets valid text right after the damage survive: E2 82 41 becomes
      // two U+FFFD, then A.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

namespace {

// The Unicode White_Space characters, the ASCII ones included.
bool is_white_space(std::uint32_t code) {
  return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0 || code == 0x1680 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
         code == 0x205F || code == 0x3000;
}

std::uint32_t decode_at(std::string_view text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The length must come from sequence_length and not be 0. C2 A0 gives 0x02, then 0xA0, a
  // no-break space.
  std::uint32_t code = byte(i) & kLeadMask[length];
  for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (byte(i + k) & 0x3F);
  return code;
}

}  // namespace

std::string_view trim_whitespace(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size()) {
    const std::size_t n = sequence_length(text, first);
    if (n == 0 || !is_white_space(decode_at(text, first, n))) break;
    first += n;
  }
  std::size_t last = text.size();
  while (last > first) {
    // Step back to the start of the last character.
    std::size_t start = last - 1;
    while (start > first && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    // The sequence must end exactly at `last`. For 20 80 the step back lands on the space, but its
    // length 1 differs from 2, so the stray byte stays and trimming ends.
    const std::size_t n = sequence_length(text, start);
    if (n != last - start || !is_white_space(decode_at(text, start, n))) break;
    last = start;
  }
  return text.substr(first, last - first);
}

}  // namespace typestead
