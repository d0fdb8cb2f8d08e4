/*
 * Turns a request address into the key of an embedded asset and picks a media type from a key's
 * extension. asset_key_for_uri checks scheme and host, cuts off query and fragment, and passes the
 * path to asset_key_for_path, which decodes it once and refuses anything ambiguous. A refusal is
 * nullopt; a returned key starts with a slash and has no empty or dot segments.
 */
#include "shell/asset_path.h"

#include <array>
#include <utility>

namespace typestead {
namespace {

// Characters that must never arrive escaped: an escaped dot or slash would let a name alias a
// dot segment or another folder once decoded.
bool is_forbidden_escape(unsigned char decoded) {
  return decoded == '.' || decoded == '/' || decoded == '\\' || decoded < 0x20 || decoded == 0x7f;
}

bool is_dot_segment(std::string_view segment) { return segment == "." || segment == ".."; }

}  // namespace

// Returns -1 for anything that is not a hexadecimal digit, which the decoder uses to refuse
// malformed escapes.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass: "%2541" becomes the literal text "%41" and is not decoded again. An
// empty path and "/" both stand for the index page.
std::optional<std::string> asset_key_for_path(std::string_view raw_path) {
  if (raw_path.empty() || raw_path == "/") return std::string("/index.html");
  if (raw_path.front() != '/') return std::nullopt;

  std::string decoded;
  decoded.reserve(raw_path.size());
  for (size_t i = 0; i < raw_path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(raw_path[i]);
    if (c == '%') {
      // Two characters must follow the percent sign. In "/a%4" it sits at index 2 of 4 characters,
      // so 2 + 2 reaches the end and the path is refused.
      if (i + 2 >= raw_path.size()) return std::nullopt;
      int high = hex_digit_value(raw_path[i + 1]);
      int low = hex_digit_value(raw_path[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      unsigned char value = static_cast<unsigned char>(high * 16 + low);
      if (is_forbidden_escape(value)) return std::nullopt;
      decoded.push_back(static_cast<char>(value));
      i += 2;
      continue;
    }
    // Unescaped dots and slashes are let through here because the segment check below deals with
    // them. Bytes above 0x7f pass too, and are not checked for valid UTF-8.
    if (c == '\\' || c < 0x20 || c == 0x7f) return std::nullopt;
    decoded.push_back(static_cast<char>(c));
  }

  // Every segment between slashes must be a plain, non-empty name.
  size_t start = 1;
  // The comparison includes the size so that a trailing slash is noticed: for "/a/" the second
  // round starts at 3, finds an empty segment and refuses the path.
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string_view segment(decoded.data() + start, end - start);
    if (segment.empty() || is_dot_segment(segment)) return std::nullopt;
    start = end + 1;
  }
  return decoded;
}

std::optional<std::string> asset_key_for_uri(std::string_view uri, std::string_view scheme) {
  std::string prefix = std::string(scheme) + "://localhost";
  if (!uri.starts_with(prefix)) return std::nullopt;
  std::string_view rest = uri.substr(prefix.size());
  // The prefix alone would also match "localhost:5175" or "localhostx", so the next character must
  // begin a path, query or fragment.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;  // another host, or a port
  }
  // An address with only a query, such as "?x" right after the host, leaves an empty path and so
  // yields the index page.
  size_t cut = rest.find_first_of("?#");
  if (cut != std::string_view::npos) rest = rest.substr(0, cut);
  return asset_key_for_path(rest);
}

std::string_view media_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  size_t dot = key.rfind('.');
  size_t slash = key.rfind('/');
  // The dot must lie in the last segment: "/v1.2/readme" has no extension.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string_view ext = key.substr(dot);
    for (const auto& [suffix, type] : kTypes) {
      // Equal lengths make the indexing below valid and keep ".woff" from matching ".woff2".
      if (ext.size() == suffix.size()) {
        bool same = true;
        for (size_t i = 0; i < ext.size(); ++i) {
          char c = ext[i];
          // Only ASCII capitals are folded, so ".PNG" finds ".png"; the table entries must stay in
          // lower case.
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          if (c != suffix[i]) same = false;
        }
        if (same) return type;
      }
    }
  }
  // Unknown or missing extensions are served as plain bytes.
  return "application/octet-stream";
}

}  // namespace typestead
