// Where this system keeps fonts, and whose home folder the user fonts are under.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace typestead::platform {

// The user's home folder: $HOME when set and not empty, else the user database's entry.
std::optional<std::string> home_folder();

// The folders every user's fonts are installed in, in the order they are read.
std::vector<std::string> system_font_folders();

// The user's own font folder below `home`: where the user's fonts are read from and installed to.
std::string user_font_folder(const std::string& home);

}  // namespace typestead::platform
