#include "shell/update/launch_watch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "shell/update/bundle_archive.h"
#include "shell/update/bundle_swap.h"

namespace typestead::update {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotStarted = "not-started";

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

// The version that failed leaves with its count; the note says which it was and why.
void forget_failed_version(const fs::path& bundle, const std::string& note) {
  std::error_code ec;
  fs::remove_all(previous_bundle_of(bundle), ec);
  fs::remove(launches_file(bundle), ec);
  if (!note.empty()) write_text(rolled_back_file(bundle), note);
}

}  // namespace

// The lock is the folder holding the bundle, which stays put while the bundle folders are swapped
// and renamed, so there is no lock file for every start to leave beside the bundle.
LaunchLock::LaunchLock(const fs::path& bundle)
    : fd_(::open(bundle.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // A folder that cannot be opened cannot be changed by any start either.
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

LaunchLock::~LaunchLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<LaunchWatch, std::string> watch_launch(const fs::path& bundle, const std::string& version) {
  LaunchLock turn(bundle);
  // A start that waited may find another start has already put a different version in place.
  if (auto now = manifest_version(bundle); now && to_string(*now) != version) return LaunchWatch::superseded;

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
  forget_failed_version(bundle, version + "\n");
  return LaunchWatch::swapped_back;
}

std::expected<void, std::string> swap_back_unstartable(const fs::path& bundle, int error) {
  LaunchLock turn(bundle);
  const auto failed = manifest_version(bundle);
  if (auto back = swap_back_bundle(bundle); !back) return back;
  // A version whose manifest cannot be read cannot be named, but it is removed all the same.
  forget_failed_version(bundle, failed ? to_string(*failed) + "\n" + std::string(kNotStarted) + " " +
                                             std::strerror(error) + "\n"
                                       : std::string());
  return {};
}

void launch_shown(const fs::path& bundle) {
  LaunchLock turn(bundle);
  std::error_code ec;
  // A new version that shows its page replaces any note of one that did not.
  if (fs::exists(previous_bundle_of(bundle), ec)) fs::remove(rolled_back_file(bundle), ec);
  remove_previous_bundle(bundle);
  fs::remove(launches_file(bundle), ec);
}

std::optional<RolledBack> rolled_back(const fs::path& bundle) {
  std::error_code ec;
  if (!fs::exists(rolled_back_file(bundle), ec)) return std::nullopt;
  // The first line names the version; a second line, if any, how it failed.
  std::istringstream note(read_text(rolled_back_file(bundle)));
  RolledBack found;
  std::getline(note, found.version);
  while (!found.version.empty() && found.version.back() == ' ') found.version.pop_back();
  if (found.version.empty()) return std::nullopt;
  std::string how;
  std::getline(note, how);
  if (how.starts_with(kNotStarted)) {
    found.cause = RolledBack::Cause::not_started;
    found.detail = how.substr(std::min(how.size(), kNotStarted.size() + 1));
  }
  return found;
}

}  // namespace typestead::update
