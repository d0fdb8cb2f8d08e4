// The engine supervisor: starts the local engine (`node server.mjs`) once while the shell starts,
// hands it a free loopback port and a fresh API token, waits for its health answer, records the
// outcome and kills the engine when the shell exits.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace typestead {

inline constexpr std::string_view kStudentBundleIdentifier = "app.typestead.student";
// How long the shell waits for the engine's first healthy answer.
inline constexpr std::chrono::seconds kEngineHealthLimit{40};

struct SupervisorOptions {
  // Decides the edition: only the student build passes TYPESTEAD_EDITION and only other builds
  // may take the engine script from the development tree.
  std::string bundle_identifier{kStudentBundleIdentifier};
  // The app data folder (engine working directory, TYPESTEAD_DATA_DIR, home of "engine.log").
  // Unset: the platform's per-user data folder for the bundle identifier.
  std::optional<std::filesystem::path> data_dir;
  // The bundle's resources folder (holds "server/server.mjs"). Unset: "resources" beside the
  // running executable.
  std::optional<std::filesystem::path> resource_dir;
  // Where sidecars ("node", "typestead-fm") are looked for first. Unset: the folder of the running
  // executable.
  std::optional<std::filesystem::path> executable_dir;
  // Source folder with "binaries/" and "resources/server/server.mjs" for runs outside a bundle;
  // empty: none.
  std::filesystem::path development_tree;
  std::chrono::milliseconds health_limit{kEngineHealthLimit};
};

// The running engine process, taken out exactly once by the stop operation.
struct EngineChild {
  std::mutex lock;
  std::optional<pid_t> pid;
};

// The one record of the engine's start. Either the engine came up (64-character token, port not
// 0, no error, a child, a log path) or it did not (empty token, port 0, an error).
struct EngineState {
  std::string token;
  std::optional<std::string> error;
  std::optional<std::filesystem::path> log_path;
  std::uint16_t port = 0;
  std::unique_ptr<EngineChild> child = std::make_unique<EngineChild>();

  EngineState() = default;
  EngineState(EngineState&&) noexcept = default;
  EngineState& operator=(EngineState&& other) noexcept;
  ~EngineState();  // stops the engine if it still runs

  // Kills the engine with SIGKILL and reaps it; does nothing when there is no child.
  void stop();
  bool running() const;
};

// What the engine is started with, chosen before it starts: its address is known at once, so the
// page can be handed it while the engine itself starts later.
struct EngineLaunch {
  std::filesystem::path data_dir;
  std::filesystem::path runtime;
  std::filesystem::path script;
  std::optional<std::filesystem::path> companion;
  bool student = false;
  std::string token;
  std::uint16_t port = 0;
  std::chrono::milliseconds health_limit{kEngineHealthLimit};
};

// The first half of the start sequence: folders, runtime, script, token and a free port. Quick
// (no process is started). A failure is the record of an engine that did not come up, its error
// also written once to standard error.
std::expected<EngineLaunch, EngineState> prepare_engine(const SupervisorOptions& options);

// The second half: starts the engine prepared by `prepare_engine` and waits for its health answer.
// Never fails: a failure is the record's error text, also written once to standard error.
EngineState launch_engine(const EngineLaunch& launch);

// Both halves at once. Never fails: a failure is the record's error text, also written once to
// standard error as "[typestead] engine: <text>".
EngineState start_engine(const SupervisorOptions& options);

// The folder of the running executable, if the system can name it.
std::optional<std::filesystem::path> executable_directory();

// Finds a sidecar program: beside the executable as `name` or `name-<target triple>`, then in the
// development tree's "binaries" folder as `name-<target triple>`.
std::optional<std::filesystem::path> find_sidecar(std::string_view name,
                                                  const std::optional<std::filesystem::path>& executable_dir,
                                                  const std::filesystem::path& development_tree);

// The target triple of this build, used in sidecar names.
std::string_view target_triple();

}  // namespace typestead
