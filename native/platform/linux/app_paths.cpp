/*
 * Looks up both paths from what the process already has, its environment and procfs, without
 * creating or checking the folder it returns.
 */
#include "platform/app_paths.h"

#include <cstdlib>

namespace typestead::platform {

// $XDG_DATA_HOME/<identifier>, or ~/.local/share/<identifier>; relative XDG values are ignored as
// the base-directory rules ask.
std::expected<std::filesystem::path, std::string> app_data_directory(std::string_view bundle_identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME=data and HOME=/home/u the leading-slash test fails, so the result falls
  // back to /home/u/.local/share plus the identifier.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / bundle_identifier;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return std::unexpected(std::string("neither XDG_DATA_HOME nor HOME names an absolute folder"));
  }
  return std::filesystem::path(home) / ".local" / "share" / bundle_identifier;
}

}  // namespace typestead::platform

namespace typestead::platform {

std::optional<std::filesystem::path> executable_path() {
  std::error_code ec;
  // Passing ec turns a failed read into an empty answer instead of an exception.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self;
}

}  // namespace typestead::platform
