/*
 * Holds the process's file watcher behind a mutex that start, running and stop share. start
 * publishes the watcher only after the existing roots are added, so running never sees one half
 * set up.
 */
#include "fonts/font_watcher.h"

#include <sys/stat.h>

namespace typestead::fonts {

std::expected<void, std::string> FontWatcherSlot::start(const std::vector<FontRoot>& roots,
                                                        std::function<void()> on_change) {
  std::lock_guard lock(mutex_);
  if (watcher_) return {};
  auto created = factory_(std::move(on_change));
  if (!created) return std::unexpected(created.error());
  for (const FontRoot& root : roots) {
    struct stat info {};
    // A root missing now is skipped and is not picked up if it appears later.
    if (::stat(root.path.c_str(), &info) == 0) (*created)->watch_tree(root.path);
  }
  watcher_ = std::move(*created);
  return {};
}

bool FontWatcherSlot::running() const {
  std::lock_guard lock(mutex_);
  return watcher_ != nullptr;
}

void FontWatcherSlot::stop() {
  std::unique_ptr<platform::FileWatcher> ending;
  {
    std::lock_guard lock(mutex_);
    // Only the handover happens under the lock. Joining while holding it would deadlock with a
    // report that calls running().
    ending = std::move(watcher_);
  }
  ending.reset();  // joins the watcher's thread
}

FontWatcherSlot& process_font_watcher() {
  static auto* slot = new FontWatcherSlot();  // leaked on purpose: outlives every other static
  return *slot;
}

}  // namespace typestead::fonts
