// Watching folder trees for changes. A watcher reports every creation, modification (content,
// metadata or name) and removal below the folders it was given, from its own thread, one call per
// system event; reads are not changes.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace typestead::platform {

class FileWatcher {
 public:
  // Returns once the watcher's thread has ended: no report runs after that.
  virtual ~FileWatcher() = default;
  // Adds a folder and every folder below it (links below it are not followed); folders created
  // inside it later are watched as they appear. False when the folder cannot be watched.
  virtual bool watch_tree(const std::string& folder) = 0;
};

// `on_change` runs on the watcher's thread. Fails with the system's text.
std::expected<std::unique_ptr<FileWatcher>, std::string> create_file_watcher(std::function<void()> on_change);

}  // namespace typestead::platform
