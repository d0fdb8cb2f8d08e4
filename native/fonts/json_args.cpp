// A JSON reader for bridge arguments. It exists beside the JSON library for one reason: fonts
// arrive as arrays of millions of small integers, and reading those straight into a byte vector
// is many times faster (and smaller) than building one JSON value per byte.
#include "fonts/json_args.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "fonts/text_encoding.h"

namespace typestead {
namespace {

// Binary counts as "an array" because read_array stores empty arrays and arrays of bytes that way;
// the error text then matches what the caller wrote.
std::string kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array:
    case Json::value_t::binary: return "an array";
    case Json::value_t::object: return "an object";
    default: return "nothing";
  }
}

// From 2^20 bytes up the shift drops the remainder: 3,670,016 bytes reads "3 MB", while 1,048,575
// is still printed in bytes.
std::string size_text(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// Thrown by Reader and turned into an error result by parse_arguments. It does not derive from
// std::exception, so it needs a handler of its own there.
struct Failure {
  std::string text;
};

// Recursive descent over a text it does not own, which must outlive the reader. Each read function
// for a value starts with p_ on the value's first character and leaves it just past the last one;
// next_element and the skip_space calls deal with what lies between values. p_ is not rewound, so
// a reader serves one call of document().
class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  Json document() {
    Json value;
    skip_space();
    read_value(value, "", 0);
    skip_space();
    if (p_ != end_) fail("unexpected text after the value");
    return value;
  }

  // Filled in reading order while document() runs. A key written three times in one object is
  // listed twice.
  std::vector<std::string> duplicate_keys;

 private:
  const char* begin_;
  const char* p_;
  const char* end_;

  // The reported offset is wherever p_ stands, so code that has already moved past the culprit
  // steps back before calling this.
  [[noreturn]] void fail(const std::string& what) const {
    throw Failure{"the arguments are not valid JSON: " + what + " at byte " + std::to_string(p_ - begin_)};
  }

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // The '\0' at the end of the text equals none of the characters that callers compare with, so
  // they can test without a bounds check of their own.
  char peek() const { return p_ == end_ ? '\0' : *p_; }

  void expect(char c) {
    if (p_ == end_) fail(std::string("unexpected end, expected '") + c + "'");
    if (*p_ != c) fail(std::string("expected '") + c + "'");
    ++p_;
  }

  // Only containers raise the depth, so the outermost object is level 1. The path is passed down
  // for naming repeated keys; scalars ignore it.
  void read_value(Json& out, const std::string& path, std::size_t depth) {
    if (p_ == end_) fail("unexpected end");
    switch (*p_) {
      case '{': return read_object(out, path, depth + 1);
      case '[': return read_array(out, path, depth + 1);
      case '"': {
        std::string text;
        read_string(text);
        out = std::move(text);
        return;
      }
      case 't': return read_literal("true", Json(true), out);
      case 'f': return read_literal("false", Json(false), out);
      case 'n': return read_literal("null", Json(nullptr), out);
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return read_number(out);
        fail("unexpected character");
    }
  }

  void read_literal(std::string_view word, Json value, Json& out) {
    // The length is compared first so that the view cannot reach past end_. Letters that follow a
    // matched word, as in "truex", are left for the caller, which finds no ',' or closing bracket
    // there.
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
      fail("unexpected character");
    }
    p_ += word.size();
    out = std::move(value);
  }

  // Every level adds stack frames through read_value and back, so this limit is what bounds the
  // recursion. With a limit of 64, the 65th open bracket throws.
  void check_depth(std::size_t depth) {
    if (depth > kMaxArgumentDepth) {
      throw Failure{"the arguments are nested more than " + std::to_string(kMaxArgumentDepth) + " levels deep"};
    }
  }

  void read_object(Json& out, const std::string& path, std::size_t depth) {
    check_depth(depth);
    ++p_;
    out = Json::object();
    skip_space();
    if (peek() == '}') {
      ++p_;
      return;
    }
    while (true) {
      skip_space();
      // This is also what refuses a trailing comma: after the ',' in {"a":1,} the loop comes back
      // here and finds '}'.
      if (peek() != '"') fail("expected a key");
      std::string key;
      read_string(key);
      skip_space();
      expect(':');
      skip_space();
      const std::string child = path + "/" + key;
      // A repeated key keeps its last value; the readers of records get to know.
      if (out.contains(key)) duplicate_keys.push_back(child);
      // operator[] adds the key or finds the earlier value, which is then replaced whole, not
      // merged: {"a":{"x":1},"a":{"y":2}} leaves a as {"y":2}.
      read_value(out[key], child, depth);
      skip_space();
      if (peek() == ',') {
        ++p_;
        continue;
      }
      expect('}');
      return;
    }
  }

  // One element of a byte array: digits of a whole number 0-255 followed by ',' or ']'.
  bool read_byte(std::uint8_t& out) {
    // p_ moves only on success. After a false answer read_array can therefore read the same
    // element again through read_value.
    const char* start = p_;
    unsigned value = 0;
    const char* q = p_;
    while (q != end_ && *q >= '0' && *q <= '9' && q - start < 4) value = value * 10 + static_cast<unsigned>(*q++ - '0');
    const std::size_t digits = static_cast<std::size_t>(q - start);
    // The loop stops after four digits, enough to tell that a number is too long, so the sum
    // cannot overflow. A leading zero as in 007 is refused here and then fails on the general
    // path, where read_number stops after the first 0.
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && *start == '0')) return false;
    // 1.5 and 1e2 begin like a byte but are reals. Taking the 1 alone would leave next_element
    // facing '.' or 'e' and reject valid JSON.
    if (q != end_ && (*q == '.' || *q == 'e' || *q == 'E')) return false;
    p_ = q;
    out = static_cast<std::uint8_t>(value);
    return true;
  }

  // Starts as a byte vector and changes to a general array at the first element that does not fit.
  // For [1,2,300] the bytes 1 and 2 are collected, 300 is refused by read_byte, both bytes are
  // copied into a JSON array, and the loop below reads 300 and everything after it as ordinary
  // values.
  void read_array(Json& out, const std::string& path, std::size_t depth) {
    check_depth(depth);
    ++p_;
    skip_space();
    std::vector<std::uint8_t> bytes;
    if (peek() == ']') {
      ++p_;
      // An empty array has no element to judge by and becomes binary too, so code that accepts
      // lists has to accept an empty binary value.
      out = Json::binary({});
      return;
    }
    // As long as every element is a byte, the array stays a byte vector.
    std::uint8_t b;
    while (read_byte(b)) {
      bytes.push_back(b);
      if (!next_element()) {
        out = Json::binary(std::move(bytes));
        return;
      }
    }
    out = Json::array();
    // Widened to 64 bits unsigned, the type read_number gives a whole number without a sign, so
    // elements read before and after the change look alike.
    for (std::uint8_t byte : bytes) out.push_back(Json(static_cast<std::uint64_t>(byte)));
    bytes = {};
    do {
      // A null is appended first and then filled in place; its index, size() - 1, becomes the last
      // part of the path.
      out.push_back(Json());
      read_value(out.back(), path + "/" + std::to_string(out.size() - 1), depth);
    } while (next_element());
  }

  // After an element: true past a ',', false past the closing ']'.
  bool next_element() {
    skip_space();
    if (peek() == ',') {
      ++p_;
      // The next element may be read at once, since p_ now stands on it. For [1,] that is the ']',
      // which read_byte and then read_value refuse.
      skip_space();
      return true;
    }
    expect(']');
    return false;
  }

  // The JSON grammar is checked by hand because std::from_chars also takes forms that JSON
  // forbids, such as "1." or "01". The walk leaves p_ at the end of the number, which then bounds
  // the conversion.
  void read_number(Json& out) {
    const char* start = p_;
    if (peek() == '-') ++p_;
    if (peek() == '0') {
      ++p_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (peek() >= '0' && peek() <= '9') ++p_;
    } else {
      fail("a number needs digits");
    }
    bool whole = true;
    if (peek() == '.') {
      whole = false;
      ++p_;
      if (!(peek() >= '0' && peek() <= '9')) fail("a number needs digits after its decimal point");
      while (peek() >= '0' && peek() <= '9') ++p_;
    }
    if (peek() == 'e' || peek() == 'E') {
      whole = false;
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!(peek() >= '0' && peek() <= '9')) fail("a number needs digits in its exponent");
      while (peek() >= '0' && peek() <= '9') ++p_;
    }
    if (whole) {
      // A minus sign selects the signed type, so whole numbers from -2^63 to 2^64-1 stay exact.
      // One beyond that falls through to the real path: 18446744073709551616 is stored as a float.
      if (*start == '-') {
        std::int64_t value;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return;
        }
      } else {
        std::uint64_t value;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return;
        }
      }
    }
    // Reals are single precision; a value beyond its range becomes an infinity, as a cast would.
    double value = 0;
    const auto [end, ec] = std::from_chars(start, p_, value);
    if (ec == std::errc::result_out_of_range) {
      value = *start == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (ec != std::errc() || end != p_) {
      fail("unreadable number");
    }
    // Precision is lost here even for values in range: 16777217.0 becomes 16777216, whereas
    // 16777217 without the point was stored exactly above.
    out = static_cast<float>(value);
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // p_ moves only after all four digits are accepted, so an error points at the first of them.
  unsigned read_hex4() {
    if (end_ - p_ < 4) fail("unexpected end in a \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(p_[i]);
      if (digit < 0) fail("a \\u escape needs four hexadecimal digits");
      value = value * 16 + static_cast<unsigned>(digit);
    }
    p_ += 4;
    return value;
  }

  // Expects a code point that is not a surrogate; read_string has paired or refused those. U+20AC
  // takes the three-byte branch and gives E2 82 AC.
  static void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  void read_string(std::string& out) {
    ++p_;  // the opening quote
    while (true) {
      // Copy the plain run up to the next quote, escape or control character in one go.
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
      const std::string_view plain(run, static_cast<std::size_t>(p_ - run));
      // Checking run by run is enough: runs end only at ASCII bytes or at the end of the text, and
      // no multi-byte sequence contains an ASCII byte. On failure the offset names the start of
      // the run, not the bad byte itself.
      if (!fonts::is_valid_utf8(plain)) {
        p_ = run;
        fail("text that is not UTF-8");
      }
      out.append(plain);
      if (p_ == end_) fail("unexpected end inside a string");
      if (*p_ == '"') {
        ++p_;
        return;
      }
      if (*p_ != '\\') fail("a control character inside a string");
      ++p_;
      if (p_ == end_) fail("unexpected end inside a string");
      const char escape = *p_++;
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = read_hex4();
          if (code >= 0xDC00 && code <= 0xDFFF) fail("a lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("a high surrogate without its low half");
            p_ += 2;
            const unsigned low = read_hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a high surrogate without its low half");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, code);
          break;
        }
        default:
          // The escape letter has already been consumed; stepping back makes the offset point at
          // it.
          --p_;
          fail("an unknown escape");
      }
    }
  }
};

}  // namespace

std::string json_kind(const Json& value) { return kind_of(value); }

std::expected<ParsedArguments, std::string> parse_arguments(std::string_view text, std::size_t max_size) {
  if (text.size() > max_size) {
    return std::unexpected("the arguments are too large (" + size_text(text.size()) + "; at most " +
                           size_text(max_size) + ")");
  }
  // Without this shortcut, blank text would fail in read_value with "unexpected end".
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ParsedArguments{Json::object(), {}};

  Reader reader(text);
  Json root;
  // A Failure already holds its finished message. The second handler covers what the standard
  // library throws, such as std::bad_alloc on a huge array.
  try {
    root = reader.document();
  } catch (const Failure& failure) {
    return std::unexpected(failure.text);
  } catch (const std::exception& e) {
    return std::unexpected(std::string("the arguments could not be read: ") + e.what());
  }
  if (!root.is_object()) return std::unexpected("the arguments must be a JSON object, not " + kind_of(root));
  return ParsedArguments{std::move(root), std::move(reader.duplicate_keys)};
}

}  // namespace typestead
