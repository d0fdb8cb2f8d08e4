/*
 * Checks, repairs and converts text so that it ends up as UTF-8. The functions that take UTF-8
 * walk their input with decode_one, which reports for each step how many bytes to advance, at
 * least one, so the loops end even on broken input. The UTF-16 and Latin-1 converters work the
 * other way round, from code points through append_utf8. No state is kept between calls.
 */
#include "fonts/text_encoding.h"

#include <vector>

namespace typestead::fonts {
namespace {

// Does not check its argument: cp must be at most 0x10FFFF and no surrogate. decode_utf16be
// ensures this by pairing or refusing surrogates, and Latin-1 bytes end at 0xFF.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

struct Decoded {
  char32_t code_point;  // meaningful only when valid
  std::size_t length;   // bytes consumed: the whole sequence, or the maximal ill-formed prefix
  bool valid;
};

// Decodes one UTF-8 sequence at `pos` following the Unicode "maximal subpart" rule, so that a
// broken sequence costs exactly the bytes that could have started a valid one.
Decoded decode_one(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  char32_t cp;
  // Four lead bytes narrow this range. After E0 and F0 a lower second byte would spell a value
  // that fits a shorter sequence, after ED a higher one would give a surrogate, and after F4 a
  // higher one would pass U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1; cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2; cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3; cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // Covers stray continuation bytes 80-BF, the leads C0 and C1, which could only start overlong
    // forms, and F5-FF.
    return {0, 1, false};
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (pos + i >= s.size()) return {0, i, false};
    const unsigned char b = byte(pos + i);
    const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
    // The offending byte is not counted, so it is decoded afresh as a possible start: E2 82 41
    // gives one invalid step of two bytes, then the letter A.
    if (b < min || b > max) return {0, i, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded d = decode_one(bytes, pos);
    if (!d.valid) return false;
    pos += d.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // Only a first estimate, since a single bad byte grows into the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded d = decode_one(bytes, pos);
    if (d.valid) {
      out.append(bytes.substr(pos, d.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    pos += d.length;
  }
  return out;
}

std::optional<std::string> decode_utf16be(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = (char32_t{bytes[2 * i]} << 8) | bytes[2 * i + 1];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units) return std::nullopt;
      const char32_t next = (char32_t{bytes[2 * i + 2]} << 8) | bytes[2 * i + 3];
      if (next < 0xDC00 || next > 0xDFFF) return std::nullopt;
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      // The low half was consumed together with the high one; without this step it would be seen
      // next as unpaired and void the whole text.
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

std::string latin1_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (std::uint8_t b : bytes) append_utf8(out, b);
  return out;
}

std::string trim_unicode_whitespace(std::string_view utf8) {
  // Positions of the first and one-past-last non-white character; invalid bytes count as text.
  std::size_t begin = utf8.size(), end = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Decoded d = decode_one(utf8, pos);
    if (!(d.valid && is_white_space(d.code_point))) {
      // begin still at size() means that no text was seen yet. For "  a b " begin becomes 2 and
      // end finishes at 5, keeping the inner space.
      if (begin == utf8.size()) begin = pos;
      end = pos + d.length;
    }
    pos += d.length;
  }
  // Empty or all-white input leaves begin at size() and end at 0.
  if (begin >= end) return {};
  return std::string(utf8.substr(begin, end - begin));
}

}  // namespace typestead::fonts
