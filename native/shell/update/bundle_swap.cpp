#include "shell/update/bundle_swap.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace typestead::update {
namespace {

namespace fs = std::filesystem;

std::string leftover_prefix(const fs::path& bundle) { return "." + bundle.filename().string() + ".update-"; }

// Runs a step unless the test fault refuses it; answers 0 or the errno.
int run_step(const StepFault& fault, std::string_view step, const std::function<int()>& action) {
  if (fault) {
    if (const int injected = fault(step)) return injected;
  }
  return action() == 0 ? 0 : errno;
}

int exchange(const fs::path& a, const fs::path& b) {
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

// Writes the file system holding `folder` to disk: one call for the whole tree, its folders and
// their entries, rather than one sync per file.
int sync_tree(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int synced = ::syncfs(fd);
  const int code = errno;
  ::close(fd);
  errno = code;
  return synced;
}

}  // namespace

std::string file_system_failure(std::string_view what, int code) {
  std::string text = std::string(what) + ": ";
  switch (code) {
    case ENOSPC:
    case EDQUOT:
      return text + "there is not enough free disk space (" + std::strerror(code) + ").";
    case EACCES:
    case EPERM:
    case EROFS:
      return text + "permission denied (" + std::strerror(code) + ").";
    default:
      return text + std::strerror(code) + ".";
  }
}

fs::path previous_bundle_of(const fs::path& bundle) { return fs::path(bundle.string() + ".previous"); }

std::expected<void, std::string> swap_in_bundle(const fs::path& fresh, const fs::path& bundle, const StepFault& fault) {
  const fs::path previous = previous_bundle_of(bundle);
  const std::string cannot = "the installed bundle at " + bundle.string() + " could not be replaced";

  if (const int code = run_step(fault, "sync", [&] { return sync_tree(fresh); })) {
    return std::unexpected(file_system_failure("the update could not be saved", code));
  }
  // An earlier update's previous bundle makes room for this one's.
  if (const int code = run_step(fault, "clear-previous", [&] {
        std::error_code ec;
        fs::remove_all(previous, ec);
        errno = ec.value();
        return ec ? -1 : 0;
      })) {
    return std::unexpected(file_system_failure(cannot, code));
  }

  const int exchanged = run_step(fault, "exchange", [&] { return exchange(fresh, bundle); });
  if (exchanged == 0) {
    // `fresh` now holds the old bundle; keep it under its lasting name.
    if (const int code = run_step(fault, "keep-previous", [&] { return ::rename(fresh.c_str(), previous.c_str()); })) {
      exchange(fresh, bundle);
      return std::unexpected(file_system_failure(cannot, code));
    }
    return {};
  }
  // File systems without the exchange answer EINVAL (or ENOSYS on old kernels): two renames.
  if (exchanged != EINVAL && exchanged != ENOSYS) return std::unexpected(file_system_failure(cannot, exchanged));
  if (const int code = run_step(fault, "move-old", [&] { return ::rename(bundle.c_str(), previous.c_str()); })) {
    return std::unexpected(file_system_failure(cannot, code));
  }
  if (const int code = run_step(fault, "move-new", [&] { return ::rename(fresh.c_str(), bundle.c_str()); })) {
    ::rename(previous.c_str(), bundle.c_str());
    return std::unexpected(file_system_failure(cannot, code));
  }
  return {};
}

std::expected<void, std::string> swap_back_bundle(const fs::path& bundle) {
  const fs::path previous = previous_bundle_of(bundle);
  if (exchange(previous, bundle) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) {
    return std::unexpected(file_system_failure("the previous version could not be put back", errno));
  }
  // Without the exchange: the new bundle steps aside under a work name, the old one returns.
  const fs::path aside = bundle.parent_path() / (leftover_prefix(bundle) + "undone");
  if (::rename(bundle.c_str(), aside.c_str()) != 0 || ::rename(previous.c_str(), bundle.c_str()) != 0) {
    return std::unexpected(file_system_failure("the previous version could not be put back", errno));
  }
  return {};
}

std::expected<fs::path, std::string> make_update_folder(const fs::path& bundle) {
  std::string pattern = (bundle.parent_path() / (leftover_prefix(bundle) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return std::unexpected(
        file_system_failure("the update could not make its work folder beside " + bundle.string(), errno));
  }
  return fs::path(pattern);
}

void remove_update_leftovers(const fs::path& bundle) {
  std::error_code ec;
  const std::string prefix = leftover_prefix(bundle);
  for (const auto& entry : fs::directory_iterator(bundle.parent_path(), ec)) {
    if (entry.path().filename().string().starts_with(prefix)) fs::remove_all(entry.path(), ec);
  }
}

void remove_previous_bundle(const fs::path& bundle) {
  std::error_code ec;
  fs::remove_all(previous_bundle_of(bundle), ec);
}

}  // namespace typestead::update
