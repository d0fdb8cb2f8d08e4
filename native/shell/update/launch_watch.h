#pragma once
// A freshly installed version proves itself by showing its page. Until it has, the bundle it
// replaced is kept as "<bundle>.previous" and each start of the new version is counted in a hidden
// ".<bundle>.launches" file beside it. A version that has been started twice without showing its
// page is swapped back out at the next start: the previous version returns to the bundle folder and
// ".<bundle>.rolled-back" names the version that failed, so the app can say why and stop offering it.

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
};

// Called at every start, before the window; `new_version` is the version now in the bundle folder.
std::expected<LaunchWatch, std::string> watch_launch(const std::filesystem::path& bundle, const std::string& new_version);

// Called once the page has shown: the previous bundle and the count are no longer needed.
void launch_shown(const std::filesystem::path& bundle);

// The version that was swapped back out because it did not show its page, if any.
std::optional<std::string> rolled_back_version(const std::filesystem::path& bundle);

}  // namespace typestead::update
