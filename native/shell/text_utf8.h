// UTF-8 checks for text that comes from other programs.
#pragma once

#include <string>
#include <string_view>

namespace typestead {

bool is_valid_utf8(std::string_view text);
// Invalid sequences become U+FFFD.
std::string utf8_lossy(std::string_view text);
// Without white space (Unicode White_Space) at both ends.
std::string_view trim_whitespace(std::string_view text);

}  // namespace typestead
