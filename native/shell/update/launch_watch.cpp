#include "shell/update/launch_watch.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "shell/update/bundle_swap.h"

namespace typestead::update {
namespace {

namespace fs = std::filesystem;

fs::path beside(const fs::path& bundle, const char* suffix) {
  return bundle.parent_path() / ("." + bundle.filename().string() + suffix);
}
fs::path launches_file(const fs::path& bundle) { return beside(bundle, ".launches"); }
fs::path rolled_back_file(const fs::path& bundle) { return beside(bundle, ".rolled-back"); }

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written beside and renamed over, so a crash leaves the old text or the new, never half of one.
bool write_text(const fs::path& path, const std::string& text) {
  const fs::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(partial, path, ec);
  return !ec;
}

}  // namespace

std::expected<LaunchWatch, std::string> watch_launch(const fs::path& bundle, const std::string& new_version) {
  std::error_code ec;
  if (!fs::is_directory(previous_bundle_of(bundle), ec)) {
    fs::remove(launches_file(bundle), ec);
    return LaunchWatch::settled;
  }
  // A damaged count reads as none: the version gets its starts afresh rather than being thrown out.
  int started = 0;
  std::istringstream(read_text(launches_file(bundle))) >> started;
  if (started < 0) started = 0;
  if (started < kLaunchesBeforeSwapBack) {
    if (!write_text(launches_file(bundle), std::to_string(started + 1))) {
      return std::unexpected(file_system_failure("the start of the new version could not be noted", errno));
    }
    return LaunchWatch::counted;
  }
  if (auto back = swap_back_bundle(bundle); !back) return std::unexpected(back.error());
  // The failed version now sits where the previous one was; nothing will start it again.
  fs::remove_all(previous_bundle_of(bundle), ec);
  fs::remove(launches_file(bundle), ec);
  write_text(rolled_back_file(bundle), new_version);
  return LaunchWatch::swapped_back;
}

void launch_shown(const fs::path& bundle) {
  std::error_code ec;
  // A new version that shows its page replaces any note of one that did not.
  if (fs::exists(previous_bundle_of(bundle), ec)) fs::remove(rolled_back_file(bundle), ec);
  remove_previous_bundle(bundle);
  fs::remove(launches_file(bundle), ec);
}

std::optional<std::string> rolled_back_version(const fs::path& bundle) {
  std::error_code ec;
  if (!fs::exists(rolled_back_file(bundle), ec)) return std::nullopt;
  std::string version = read_text(rolled_back_file(bundle));
  while (!version.empty() && (version.back() == '\n' || version.back() == ' ')) version.pop_back();
  if (version.empty()) return std::nullopt;
  return version;
}

}  // namespace typestead::update
