#pragma once
// The one font watcher of the process: once started it reports every change below the font roots
// that existed at that moment, until it is stopped when the app closes.
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fonts/font_roots.h"
#include "platform/file_watcher.h"

namespace typestead::fonts {

inline constexpr const char* kLibraryChangedEvent = "typestead:library-changed";

// Holds at most one watcher. The first successful start creates it over the roots that exist;
// later starts change nothing. A failed start leaves the slot empty for the next try.
class FontWatcherSlot {
 public:
  using WatcherFactory = std::function<std::expected<std::unique_ptr<platform::FileWatcher>, std::string>(
      std::function<void()> on_change)>;

  explicit FontWatcherSlot(WatcherFactory factory = platform::create_file_watcher) : factory_(std::move(factory)) {}

  std::expected<void, std::string> start(const std::vector<FontRoot>& roots, std::function<void()> on_change);
  bool running() const;
  // Ends the watcher, waiting for a report that is running; no report starts after it returns, so
  // whatever the reports reach may go away afterwards.
  void stop();

 private:
  WatcherFactory factory_;
  mutable std::mutex mutex_;
  std::unique_ptr<platform::FileWatcher> watcher_;
};

// The process-wide slot. It is never destroyed; the shell stops its watcher on the way out.
FontWatcherSlot& process_font_watcher();

}  // namespace typestead::fonts
