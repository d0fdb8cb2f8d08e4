// The font folders fontconfig reads on Debian: two for the system, one under the home folder.
#include "platform/font_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace typestead::platform {

std::optional<std::string> home_folder() {
  // An empty HOME counts as unset, and the password database is asked instead.
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no fixed limit, hence the fallback size.
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    // pw_dir points into buffer, so it is copied before the buffer goes away.
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

std::vector<std::string> system_font_folders() { return {"/usr/share/fonts", "/usr/local/share/fonts"}; }

std::string user_font_folder(const std::string& home) {
  // Avoids a double slash: "/" gives "/.local/share/fonts". An empty home gives a relative path.
  if (home.empty() || home.back() == '/') return home + ".local/share/fonts";
  return home + "/.local/share/fonts";
}

}  // namespace typestead::platform
