#pragma once
// The self-update: asks the feed for a newer signed release, then downloads, verifies, unpacks and
// swaps it in. Both calls block and belong on a worker thread; the window never waits for them.
//
// Install uses exactly the release the last check verified (its signature, size and address),
// never a second reading of the feed. A failure before the swap leaves the bundle untouched and
// removes the work folder.

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "shell/update/bundle_archive.h"
#include "shell/update/bundle_swap.h"
#include "shell/update/https_fetch.h"
#include "shell/update/minisign.h"
#include "shell/update/update_feed.h"
#include "shell/update/version.h"

namespace typestead::update {

inline constexpr std::string_view kReleaseTarget = "linux-x86_64";

struct UpdaterSettings {
  std::string feed_url;          // https; empty: this build has no feed
  std::string public_key;        // base64 of the minisign public key file, 152 characters
  FetchOptions fetch;
  UnpackLimits unpack;
};

// What the page's banner shows of a found release.
struct FoundUpdate {
  std::string version;
  std::string current_version;
  std::string date;
  std::string body;
};

// Download progress: the announced length once, then the bytes received since the last report.
// Reports are paced to at most one per `kProgressInterval`; their lengths add up to every byte
// received.
struct ProgressEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
};
inline constexpr std::chrono::milliseconds kProgressInterval{50};

class Updater {
 public:
  Updater(UpdaterSettings settings, Version running, std::filesystem::path bundle,
          std::string target = std::string(kReleaseTarget));

  // A newer signed release, or nothing when this is the newest.
  std::expected<std::optional<FoundUpdate>, std::string> check(GCancellable* cancel);

  // Installs the release the last check found; answers its version. `fault` is for tests only.
  std::expected<Version, std::string> install(const ProgressEvents& events, GCancellable* cancel,
                                              const StepFault& fault = {});

  const std::filesystem::path& bundle() const { return bundle_; }

 private:
  std::expected<Version, std::string> install_in(const std::filesystem::path& work, const VerifiedOffer& offer,
                                                 const ProgressEvents& events, GCancellable* cancel,
                                                 const StepFault& fault);

  UpdaterSettings settings_;
  Version running_;
  std::filesystem::path bundle_;
  std::string target_;
  std::mutex mutex_;
  std::optional<VerifiedOffer> verified_;  // the last check's find
};

}  // namespace typestead::update
