#pragma once
// The font folders of this machine, in scan order, with the source label each one gives its faces.
// The same list is scanned, watched and summarised.
#include <optional>
#include <string>
#include <vector>

#include "platform/font_folders.h"

namespace typestead::fonts {

struct FontRoot {
  std::string path;
  std::string source;  // "system", "user" or "adobe-fonts"
};

using platform::home_folder;

// The system's roots, then (only with a home folder) the user root and the three Adobe roots.
std::vector<FontRoot> font_roots(const std::optional<std::string>& home);

// The Adobe CoreSync folder the Adobe roots and the entitlement probe live under.
std::string adobe_livetype_folder(const std::string& home);

// `base` joined with a relative path, with exactly one separator between them.
std::string join_path(const std::string& base, const std::string& relative);

}  // namespace typestead::fonts
