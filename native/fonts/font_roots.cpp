/*
 * Builds the list of font folders by joining fixed subfolders onto the home folder. The paths are
 * only put together, not looked up, so a caller has to expect folders that do not exist.
 */
#include "fonts/font_roots.h"

namespace typestead::fonts {

std::string join_path(const std::string& base, const std::string& relative) {
  // An empty base leaves the relative path as it is; adding the separator would turn it into an
  // absolute one.
  if (base.empty()) return relative;
  if (base.back() == '/') return base + relative;
  return base + "/" + relative;
}

std::string adobe_livetype_folder(const std::string& home) {
  return join_path(home, "Library/Application Support/Adobe/CoreSync/plugins/livetype");
}

std::vector<FontRoot> font_roots(const std::optional<std::string>& home) {
  std::vector<FontRoot> roots;
  for (std::string& folder : platform::system_font_folders()) roots.push_back({std::move(folder), "system"});
  if (!home) return roots;
  const std::string livetype = adobe_livetype_folder(*home);
  roots.push_back({platform::user_font_folder(*home), "user"});
  roots.push_back({join_path(livetype, ".r"), "adobe-fonts"});
  roots.push_back({join_path(livetype, "r"), "adobe-fonts"});
  roots.push_back({join_path(*home, "Library/Application Support/Adobe/Fonts"), "adobe-fonts"});
  return roots;
}

}  // namespace typestead::fonts
