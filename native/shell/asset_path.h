#pragma once
// Which embedded file a request of the asset scheme names. The scheme serves embedded files only,
// so anything that could climb out of the web root or alias another name is refused here, before
// the table is consulted.

#include <optional>
#include <string>
#include <string_view>

namespace typestead {

// The table key ("/index.html", "/assets/app.js") for the path part of a request, or nothing when
// the path is refused: dot segments, percent-encoded dots, slashes, backslashes or NUL, a bad
// escape, a backslash or control character. "/" means the start page.
std::optional<std::string> asset_key_for_path(std::string_view raw_path);

// The same for a whole request address: the host must be "localhost"; query and fragment are
// dropped. `scheme` is the asset scheme's name.
std::optional<std::string> asset_key_for_uri(std::string_view uri, std::string_view scheme);

// The value of one hexadecimal digit of a percent escape, or -1.
int hex_digit_value(char c);

// The media type served for a table key, from its extension.
std::string_view media_type_for(std::string_view key);

}  // namespace typestead
