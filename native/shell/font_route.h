#pragma once
// Fonts served to the page by the asset scheme, as binary bodies: the page fetches
// "<scheme>://localhost/font/<percent-escaped font id>" instead of receiving the bytes as a JSON
// array of numbers, which for a large face is several times its size in text to write and parse.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace typestead {

inline constexpr std::string_view kFontRoutePrefix = "/font/";
// The header the page's loader sends. Only a script can set it, and a script of another origin
// cannot send it without a preflight the scheme never grants, so markup (an image, a stylesheet)
// or a foreign frame never makes the shell read a file.
inline constexpr std::string_view kFontRequestHeader = "X-Typestead-Font";

// The page's own font loads (a FontFace given the font's address) cannot carry the header: they
// name a per-run token instead, "/font/<token>/<escaped id>", which the shell hands only to the
// app's own main frame through the bridge. The page learns the prefix from this command.
inline constexpr std::string_view kFontRoutePrefixCommand = "font_route_prefix";

// The library scan as one JSON record per line, so the page can parse it in pieces between frames
// rather than as one text of many megabytes.
inline constexpr std::string_view kLibraryScanPath = "/library-scan";

// True when the address names the library scan route (a query or fragment is ignored).
bool is_library_scan_uri(std::string_view uri, std::string_view scheme);

// True when the address names the font route (whatever follows it).
bool is_font_uri(std::string_view uri, std::string_view scheme);

// The font id of a font address: everything after "/font/" (and after the token, when a raw "/"
// follows one) up to a query or fragment, percent escapes decoded. Nothing for a bad escape, an
// escaped or raw NUL, or an empty id.
std::optional<std::string> font_id_for_uri(std::string_view uri, std::string_view scheme);

// The token a font address names before its id; empty when it names none.
std::string_view font_address_token(std::string_view uri, std::string_view scheme);

// "/font/<token>/", the prefix of the addresses a token opens.
std::string font_route_prefix(std::string_view token);

// What the scheme knows about who asked.
struct FontRequest {
  std::string method;
  std::string view_url;  // the address the requesting view shows
  bool marked = false;   // the loader's header is present
  bool token_matches = false;  // the address names this run's token
};

// The refusal text, or nothing when the font may be served.
std::optional<std::string> refuse_font_request(const FontRequest& request);

// The media type of a font body from its signature: font/ttf, font/otf, font/collection,
// font/woff, font/woff2.
std::string_view font_media_type(std::span<const std::uint8_t> bytes);

}  // namespace typestead
