/*
 * Runs update checks and installs on one worker thread at a time and turns their results into JSON
 * for the page. check and install each hand start a job that calls the updater. start takes the
 * slot under mutex_, runs the job on worker_, frees the slot and then passes on the reply. stop
 * closes the service for good: it bars new jobs, cancels the running one and joins its thread.
 */
#include "shell/update/update_service.h"

#include <pthread.h>

#include <nlohmann/json.hpp>

#include "shell/update/launch_watch.h"

namespace typestead::update {
namespace {

// Dumping through the JSON library adds the quotes and escapes those inside the reason, so a
// message that quotes a version stays one valid JSON string.
std::string failure_json(std::string_view reason) { return nlohmann::json(std::string(reason)).dump(); }

}  // namespace

// A manifest that is missing or cannot be read falls back to `compiled`. If that does not parse
// either, the result is 0.0.0, which any higher release beats.
Version installed_version(const std::filesystem::path& bundle, std::string_view compiled) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(bundle / kManifestName, ec)) {
    if (auto version = unpacked_bundle_version(bundle)) return *version;
  }
  return parse_version(compiled).value_or(Version{});
}

UpdateService::UpdateService(UpdaterSettings settings, Version running, std::filesystem::path bundle, Emit emit)
    : updater_(std::move(settings), running, std::move(bundle)), emit_(std::move(emit)), cancel_(g_cancellable_new()) {}

UpdateService::~UpdateService() {
  stop();
  g_object_unref(cancel_);
}

bool UpdateService::start(Answer& answer, bool installing, std::function<Reply()> work) {
  std::lock_guard lock(mutex_);
  if (stopped_) {
    answer(false, failure_json("the app is closing, so it cannot update now."));
    return false;
  }
  if (busy_) {
    answer(false, failure_json(installing_ ? "an update is being installed already."
                                           : "the app is already looking for an update."));
    return false;
  }
  // The previous operation has answered and is ending; wait for its thread before reusing the slot.
  if (worker_.joinable()) worker_.join();
  busy_ = true;
  installing_ = installing;
  worker_ = std::thread([this, answer, work = std::move(work)] {
    pthread_setname_np(pthread_self(), "updater");
    Reply reply = work();
    {
      // The slot is free before the page hears the answer, so a call it makes right after is taken.
      std::lock_guard lock(mutex_);
      busy_ = false;
      installing_ = false;
    }
    answer(reply.ok, std::move(reply.json));
  });
  return true;
}

void UpdateService::check(Answer answer) {
  start(answer, false, [this]() -> Reply {
    auto found = updater_.check(cancel_);
    if (!found) return {false, failure_json(found.error())};
    if (!*found) return {true, "null"};
    const FoundUpdate& update = **found;
    nlohmann::json json = {{"version", update.version}, {"currentVersion", update.current_version}};
    if (!update.date.empty()) json["date"] = update.date;
    if (!update.body.empty()) json["body"] = update.body;
    // A release that was installed once and did not show its page is not offered as new again.
    if (auto back = rolled_back(updater_.bundle()); back && back->version == update.version) {
      json["rolledBack"] = true;
      if (back->cause == RolledBack::Cause::not_started) {
        json["rolledBackCause"] = "not-started";
        json["rolledBackDetail"] = back->detail;
      }
    }
    return {true, json.dump()};
  });
}

void UpdateService::install(Answer answer) {
  if (installed_) return answer(false, failure_json("the update is installed already; restart to use it."));
  start(answer, true, [this]() -> Reply {
    ProgressEvents events;
    events.started = [this](std::optional<std::uint64_t> length) {
      // The null is set first so that the key is present even when the length is unknown.
      nlohmann::json json = {{"kind", "Started"}, {"contentLength", nullptr}};
      if (length) json["contentLength"] = *length;
      emit_(kProgressEvent, json.dump());
    };
    events.progress = [this](std::uint64_t chunk) {
      emit_(kProgressEvent, nlohmann::json{{"kind", "Progress"}, {"chunkLength", chunk}}.dump());
    };
    auto version = updater_.install(events, cancel_);
    if (!version) return {false, failure_json(version.error())};
    // Set before start's thread clears busy_, so an install call that finds the slot free already
    // sees the flag and is refused.
    installed_ = true;
    return {true, "null"};
  });
}

// stopped_ is set under the lock first, so no later start can launch a thread that this join would
// miss. The join runs without the lock because the worker needs mutex_ to clear busy_. A second
// call, as from the destructor, finds nothing to join.
void UpdateService::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  g_cancellable_cancel(cancel_);
  if (worker_.joinable()) worker_.join();
}

}  // namespace typestead::update
