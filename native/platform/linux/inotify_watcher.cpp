// The file watcher on inotify. inotify watches one folder per descriptor, so trees are added folder
// by folder and folders that appear later are added from the event that announces them.
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/file_watcher.h"

namespace typestead::platform {
namespace {

// Creation, content and metadata changes, renames in and out, removal, and the watched folder
// itself going away. Opens, reads and closes are deliberately absent.
constexpr std::uint32_t kChangeMask = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWatcher final : public FileWatcher {
 public:
  InotifyWatcher(int inotify_fd, int stop_fd, std::function<void()> on_change)
      : inotify_fd_(inotify_fd), stop_fd_(stop_fd), on_change_(std::move(on_change)) {
    thread_ = std::thread([this] { run(); });
  }

  ~InotifyWatcher() override {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
    ::close(inotify_fd_);
    ::close(stop_fd_);
  }

  bool watch_tree(const std::string& folder) override { return add_tree(folder, /*follow_root=*/true); }

 private:
  bool add_tree(const std::string& folder, bool follow_root) {
    std::uint32_t mask = kChangeMask | IN_ONLYDIR;
    if (!follow_root) mask |= IN_DONT_FOLLOW;
    const int wd = ::inotify_add_watch(inotify_fd_, folder.c_str(), mask);
    if (wd < 0) return false;
    {
      std::lock_guard lock(folders_mutex_);
      folders_[wd] = folder;
    }
    std::vector<std::string> subfolders;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // DT_UNKNOWN is tried as a folder; IN_ONLYDIR|IN_DONT_FOLLOW refuses anything else.
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) subfolders.push_back(folder + "/" + name);
      }
      ::closedir(dir);
    }
    for (const std::string& sub : subfolders) add_tree(sub, /*follow_root=*/false);
    return true;
  }

  void run() {
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      const ssize_t length = ::read(inotify_fd_, buffer, sizeof buffer);
      if (length <= 0) continue;  // EAGAIN or EINTR: poll again
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        handle(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void handle(const inotify_event& event) {
    if (event.mask & IN_IGNORED) {
      std::lock_guard lock(folders_mutex_);
      folders_.erase(event.wd);
      return;
    }
    if (!(event.mask & kChangeMask)) return;  // queue overflow and other reports are dropped
    if ((event.mask & IN_ISDIR) && event.len > 0) {
      std::string parent;
      {
        std::lock_guard lock(folders_mutex_);
        if (auto found = folders_.find(event.wd); found != folders_.end()) parent = found->second;
      }
      const std::string folder = parent + "/" + event.name;
      // A folder moved away leaves the tree (its watches would report changes elsewhere and
      // carry a stale path); a folder moved or created in joins it. A rename is both.
      if (!parent.empty() && (event.mask & IN_MOVED_FROM)) forget_tree(folder);
      if (!parent.empty() && (event.mask & (IN_CREATE | IN_MOVED_TO))) add_tree(folder, /*follow_root=*/false);
    }
    on_change_();
  }

  void forget_tree(const std::string& folder) {
    std::lock_guard lock(folders_mutex_);
    for (auto it = folders_.begin(); it != folders_.end();) {
      const std::string& path = it->second;
      if (path == folder || path.starts_with(folder + "/")) {
        ::inotify_rm_watch(inotify_fd_, it->first);
        it = folders_.erase(it);
      } else {
        ++it;
      }
    }
  }

  int inotify_fd_;
  int stop_fd_;
  std::function<void()> on_change_;
  std::mutex folders_mutex_;
  std::unordered_map<int, std::string> folders_;
  std::thread thread_;
};

}  // namespace

std::expected<std::unique_ptr<FileWatcher>, std::string> create_file_watcher(std::function<void()> on_change) {
  const int inotify_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd < 0) return std::unexpected(std::string("inotify: ") + std::strerror(errno));
  const int stop_fd = ::eventfd(0, EFD_CLOEXEC);
  if (stop_fd < 0) {
    const int error = errno;
    ::close(inotify_fd);
    return std::unexpected(std::string("inotify: ") + std::strerror(error));
  }
  return std::make_unique<InotifyWatcher>(inotify_fd, stop_fd, std::move(on_change));
}

}  // namespace typestead::platform
