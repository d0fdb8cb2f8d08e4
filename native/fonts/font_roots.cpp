#include "fonts/font_roots.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace typestead::fonts {

std::optional<std::string> home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

std::string join_path(const std::string& base, const std::string& relative) {
  if (base.empty()) return relative;
  if (base.back() == '/') return base + relative;
  return base + "/" + relative;
}

std::string adobe_livetype_folder(const std::string& home) {
  return join_path(home, "Library/Application Support/Adobe/CoreSync/plugins/livetype");
}

std::vector<FontRoot> font_roots(const std::optional<std::string>& home) {
  std::vector<FontRoot> roots{
      {"/usr/share/fonts", "system"},
      {"/usr/local/share/fonts", "system"},
  };
  if (!home) return roots;
  const std::string livetype = adobe_livetype_folder(*home);
  roots.push_back({join_path(*home, ".local/share/fonts"), "user"});
  roots.push_back({join_path(livetype, ".r"), "adobe-fonts"});
  roots.push_back({join_path(livetype, "r"), "adobe-fonts"});
  roots.push_back({join_path(*home, "Library/Application Support/Adobe/Fonts"), "adobe-fonts"});
  return roots;
}

}  // namespace typestead::fonts
