#pragma once
// A freshly installed version proves itself by showing its page. Until it has, the bundle it
// replaced is kept as "<bundle>.previous" and each start of the new version is counted in a hidden
// ".<bundle>.launches" file beside it. A version that has been started twice without showing its
// page is swapped back out at the next start, as is one whose program cannot be started at all:
// the previous version returns to the bundle folder and ".<bundle>.rolled-back" names the version
// that failed and how, so the app can say why and stop offering it.
//
// Starts a moment apart take turns, by a lock on the folder holding the bundle, so only one of them
// ever decides.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace typestead::update {

inline constexpr int kLaunchesBeforeSwapBack = 2;

enum class LaunchWatch {
  // No new version is waiting to prove itself.
  settled,
  // This start of a new version is counted; it has until its page shows.
  counted,
  // The new version failed too often and the previous one is back: start the bundle's program again.
  swapped_back,
  // Another start changed the bundle while this one waited its turn: start the bundle's program again.
  superseded,
};

// Held while one start decides about the bundle; a second start waits until the first is done.
class LaunchLock {
 public:
  explicit LaunchLock(const std::filesystem::path& bundle);
  ~LaunchLock();
  LaunchLock(const LaunchLock&) = delete;
  LaunchLock& operator=(const LaunchLock&) = delete;

 private:
  int fd_;
};

// Called at every start, before the window; `version` is the version this start found in the
// bundle folder.
std::expected<LaunchWatch, std::string> watch_launch(const std::filesystem::path& bundle, const std::string& version);

// Called once the page has shown: the previous bundle and the count are no longer needed.
void launch_shown(const std::filesystem::path& bundle);

// Called when a restart could not start the new version's program (`error` is the errno): the
// previous version is put back and the note names the new one and the system's reason.
std::expected<void, std::string> swap_back_unstartable(const std::filesystem::path& bundle, int error);

// A version that was swapped back out, and why.
struct RolledBack {
  enum class Cause { not_shown, not_started };
  std::string version;
  Cause cause = Cause::not_shown;
  std::string detail;  // for not_started: the system's words
};
std::optional<RolledBack> rolled_back(const std::filesystem::path& bundle);

}  // namespace typestead::update
