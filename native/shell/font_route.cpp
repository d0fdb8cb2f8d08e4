/*
 * Takes font addresses apart and decides whether a font request may be answered. The address
 * functions share one parser that strips the scheme, the localhost host and the route prefix and
 * cuts off a query or fragment; the id and token readers then split what is left at its first raw
 * slash. The refusal check works on facts its caller has already gathered, and the media type
 * comes from the leading bytes of the body.
 */
#include "shell/font_route.h"

#include "shell/asset_path.h"
#include "shell/frame_policy.h"

namespace typestead {
namespace {

// The result is a view into `uri`, so the address must outlive it. With neither "?" nor "#"
// present the search gives npos and the whole rest is kept.
std::optional<std::string_view> font_path_part(std::string_view uri, std::string_view scheme) {
  const std::string prefix = std::string(scheme) + "://localhost" + std::string(kFontRoutePrefix);
  if (!uri.starts_with(prefix)) return std::nullopt;
  std::string_view rest = uri.substr(prefix.size());
  return rest.substr(0, rest.find_first_of("?#"));
}

// The escaped id: after the token's "/" when there is one (an escaped id holds no raw "/").
std::optional<std::string_view> escaped_id_part(std::string_view uri, std::string_view scheme) {
  auto part = font_path_part(uri, scheme);
  if (!part) return std::nullopt;
  // The split happens before any decoding, so an escaped slash stays inside the id: after the
  // prefix, "abc/a%2Fb" gives token "abc" and escaped id "a%2Fb".
  const size_t slash = part->find('/');
  return slash == std::string_view::npos ? *part : part->substr(slash + 1);
}

}  // namespace

bool is_library_scan_uri(std::string_view uri, std::string_view scheme) {
  const std::string address = std::string(scheme) + "://localhost" + std::string(kLibraryScanPath);
  if (!uri.starts_with(address)) return false;
  const std::string_view rest = uri.substr(address.size());
  // Requires the path to end here, otherwise "/library-scanner" would match too.
  return rest.empty() || rest.front() == '?' || rest.front() == '#';
}

bool is_font_uri(std::string_view uri, std::string_view scheme) { return font_path_part(uri, scheme).has_value(); }

std::optional<std::string> font_id_for_uri(std::string_view uri, std::string_view scheme) {
  const auto raw = escaped_id_part(uri, scheme);
  if (!raw || raw->empty()) return std::nullopt;
  std::string id;
  id.reserve(raw->size());
  for (size_t i = 0; i < raw->size(); ++i) {
    char c = (*raw)[i];
    if (c == '%') {
      // Both hex digits must lie inside the id: "%4" at the end is refused, while "%41" becomes 4
      // * 16 + 1 = 65, "A".
      if (i + 2 >= raw->size()) return std::nullopt;
      const int high = hex_digit_value((*raw)[i + 1]), low = hex_digit_value((*raw)[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so "%00" is caught as well as a raw NUL.
    if (c == '\0') return std::nullopt;
    id.push_back(c);
  }
  return id;
}

std::string_view font_address_token(std::string_view uri, std::string_view scheme) {
  const auto part = font_path_part(uri, scheme);
  if (!part) return {};
  const size_t slash = part->find('/');
  return slash == std::string_view::npos ? std::string_view{} : part->substr(0, slash);
}

std::string font_route_prefix(std::string_view token) {
  return std::string(kFontRoutePrefix) + std::string(token) + "/";
}

std::optional<std::string> refuse_font_request(const FontRequest& request) {
  // The view must show the embedded origin in every case; beyond that, either the header or the
  // token is enough.
  if (!is_app_content(request.view_url, ContentMode::embedded) || !(request.marked || request.token_matches)) {
    return std::string("refused: fonts are served only to the app's own page");
  }
  if (request.method != "GET") return std::string("refused: fonts are only read, never sent");
  return std::nullopt;
}

std::string_view font_media_type(std::span<const std::uint8_t> bytes) {
  // A body shorter than four bytes has no signature to compare and falls through to font/ttf.
  if (bytes.size() >= 4) {
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), 4);
    if (head == "OTTO") return "font/otf";
    if (head == "ttcf") return "font/collection";
    if (head == "wOFF") return "font/woff";
    if (head == "wOF2") return "font/woff2";
  }
  return "font/ttf";
}

}  // namespace typestead
