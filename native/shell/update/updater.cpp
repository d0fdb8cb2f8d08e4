#include "shell/update/updater.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <span>

namespace typestead::update {
namespace {

namespace fs = std::filesystem;

// Sends the bytes received at most once per interval; `flush` sends what is left.
class ProgressPacer {
 public:
  explicit ProgressPacer(const ProgressEvents& events) : events_(events) {}
  void add(std::uint64_t bytes) {
    pending_ += bytes;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ >= kProgressInterval) {
      last_ = now;
      flush();
    }
  }
  void flush() {
    if (pending_ == 0) return;
    if (events_.progress) events_.progress(pending_);
    pending_ = 0;
  }

 private:
  const ProgressEvents& events_;
  std::uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

struct FileCloser {
  int fd = -1;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Writes all of `bytes`; false with errno set when the system refuses.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// An installed bundle holds the program and the engine's resources; a build folder does not, and
// replacing it would be wrong.
bool looks_like_bundle(const fs::path& bundle) {
  std::error_code ec;
  return fs::is_regular_file(bundle / kProgramName, ec) && fs::is_directory(bundle / "resources", ec);
}

}  // namespace

Updater::Updater(UpdaterSettings settings, Version running, fs::path bundle, std::string target)
    : settings_(std::move(settings)), running_(running), bundle_(std::move(bundle)), target_(std::move(target)) {}

std::expected<std::optional<FoundUpdate>, std::string> Updater::check(GCancellable* cancel) {
  if (settings_.feed_url.empty()) {
    return std::unexpected("this build of Typestead Student has no update feed, so it cannot look for updates.");
  }
  if (settings_.public_key.empty()) {
    return std::unexpected("this build of Typestead Student has no update signature key, so it cannot check updates.");
  }
  auto key = parse_public_key_setting(settings_.public_key);
  if (!key) return std::unexpected(key.error());
  auto text = fetch_small_file(settings_.feed_url, kMaxFeedBytes, settings_.fetch, cancel);
  if (!text) return std::unexpected(text.error());
  auto offer = parse_feed(*text, target_);
  if (!offer) return std::unexpected(offer.error());
  auto verified = check_offer(*offer, *key, running_, target_);
  if (!verified) return std::unexpected(verified.error());

  std::lock_guard lock(mutex_);
  verified_ = *verified;
  if (!*verified) return std::optional<FoundUpdate>();
  const UpdateOffer& found = (*verified)->offer;
  return std::optional<FoundUpdate>(FoundUpdate{found.version, to_string(running_), found.date, found.notes});
}

std::expected<Version, std::string> Updater::install(const ProgressEvents& events, GCancellable* cancel,
                                                     const StepFault& fault) {
  std::optional<VerifiedOffer> offer;
  {
    std::lock_guard lock(mutex_);
    offer = verified_;
  }
  if (!offer) return std::unexpected("there is no update to install: no check has found a newer release.");
  if (!looks_like_bundle(bundle_)) {
    return std::unexpected("this copy of Typestead Student runs from " + bundle_.string() +
                           ", which is not an installed bundle, so it cannot replace itself.");
  }
  auto work = make_update_folder(bundle_);
  if (!work) return std::unexpected(work.error());
  auto installed = install_in(*work, *offer, events, cancel, fault);
  std::error_code ec;
  fs::remove_all(*work, ec);
  return installed;
}

std::expected<Version, std::string> Updater::install_in(const fs::path& work, const VerifiedOffer& offer,
                                                        const ProgressEvents& events, GCancellable* cancel,
                                                        const StepFault& fault) {
  auto key = parse_public_key_setting(settings_.public_key);
  if (!key) return std::unexpected(key.error());

  // 1. The archive, hashed as it arrives; nothing past the signed size is written. It is not synced:
  //    verifying never reads it back, unpacking finds it in the page cache, and a crash leaves it in
  //    the work folder that the next start removes. Only the unpacked tree is made durable, by the
  //    swap.
  const fs::path archive = work / "release.tar";
  FileCloser file{::open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (file.fd < 0) return std::unexpected(file_system_failure("the update could not be saved", errno));
  auto download = DownloadStream::open(offer.offer.url, offer.offer.size, settings_.fetch, cancel);
  if (!download) return std::unexpected(download.error());
  if (events.started) events.started(download->content_length());
  DataDigest digest;
  ProgressPacer pacer(events);
  std::expected<std::span<const std::uint8_t>, std::string> piece;
  while ((piece = download->next()) && !piece->empty()) {
    if (!write_all(file.fd, *piece)) return std::unexpected(file_system_failure("the update could not be saved", errno));
    digest.update(*piece);
    pacer.add(piece->size());
  }
  pacer.flush();
  if (!piece) return std::unexpected(piece.error());
  const int closed = ::close(file.fd);
  file.fd = -1;
  if (closed != 0) return std::unexpected(file_system_failure("the update could not be saved", errno));

  // 2. The download against the very signature the check believed. Until it checks out the bytes
  //    are only a file: nothing parses them.
  auto comment = verify_digest(*key, offer.signature, digest.finish());
  if (!comment) return std::unexpected(comment.error());

  // 3. Unpacked beside the bundle, then held to the signed version. The archive goes before the
  //    swap syncs the tree, so its pages are dropped rather than written.
  const fs::path fresh = work / "bundle";
  const auto unpacked = unpack_release(archive, fresh, settings_.unpack);
  std::error_code ec;
  fs::remove(archive, ec);
  if (!unpacked) return std::unexpected(unpacked.error());
  auto version = unpacked_bundle_version(fresh);
  if (!version) return std::unexpected(version.error());
  if (*version != offer.version) {
    return std::unexpected("the update archive's manifest names version " + to_string(*version) +
                           ", not the version " + to_string(offer.version) + " its signature covers.");
  }
  if (g_cancellable_is_cancelled(cancel)) return std::unexpected("the update was stopped.");

  // 4. The swap: from here on the update is not stopped half way.
  if (auto swapped = swap_in_bundle(fresh, bundle_, fault); !swapped) return std::unexpected(swapped.error());
  return *version;
}

}  // namespace typestead::update
