#pragma once
// The update facility the window offers its page: a check and an install, each answered later from
// a worker thread so the window never waits for the network or the disk. One operation runs at a
// time; a second asked for meanwhile is refused at once with a reason.
//
// Install sends the page "typestead:update-progress" events: {"kind":"Started","contentLength":n}
// once (null when the server did not say), then {"kind":"Progress","chunkLength":n} at most
// twenty times a second, their lengths adding up to every byte received.

#include <gio/gio.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "shell/update/updater.h"

namespace typestead::update {

inline constexpr std::string_view kProgressEvent = "typestead:update-progress";

// The version of the bundle at `bundle`: its manifest's, which an install checked against the
// signed version; `compiled` when the program does not run from a bundle with a manifest.
Version installed_version(const std::filesystem::path& bundle, std::string_view compiled);

class UpdateService {
 public:
  // `ok` with the answer's JSON, or not `ok` with a JSON string saying why. Called on the worker.
  using Answer = std::function<void(bool ok, std::string json)>;
  // Sends an event to the page; called on the worker.
  using Emit = std::function<void(std::string_view event, std::string payload_json)>;

  UpdateService(UpdaterSettings settings, Version running, std::filesystem::path bundle, Emit emit);
  ~UpdateService();
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Answers the found release as {version, currentVersion, date, body}, or null. A release that was
  // installed before and swapped back out also carries rolledBack, and when its program could not
  // be started at all, rolledBackCause "not-started" and the system's words as rolledBackDetail.
  void check(Answer answer);
  // Answers null once the release the last check found is in place of the bundle.
  void install(Answer answer);
  // True once an install has swapped the new bundle in: a restart then starts the new program.
  bool installed() const { return installed_.load(); }
  const std::filesystem::path& bundle() const { return updater_.bundle(); }

  // Stops the running operation (one past its swap finishes) and waits for it.
  void stop();

 private:
  struct Reply {
    bool ok;
    std::string json;
  };
  bool start(Answer& answer, bool installing, std::function<Reply()> work);

  Updater updater_;
  Emit emit_;
  std::mutex mutex_;
  std::thread worker_;
  bool busy_ = false;
  bool installing_ = false;
  bool stopped_ = false;
  std::atomic<bool> installed_{false};
  GCancellable* cancel_;
};

}  // namespace typestead::update
