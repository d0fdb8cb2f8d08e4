/*
 * Starts the engine as a Node child process and ties its life to an `EngineState`.
 * `prepare_engine` settles folder, runtime, script, token, companion and port without starting a
 * process; `launch_engine` takes that record, spawns the engine and waits for its health probe. A
 * failure in either stage comes back as a state with `error` set and is also written to standard
 * error. A successful state holds the process id behind a lock and kills the engine when stopped,
 * overwritten or destroyed, so it must be kept for as long as the engine is wanted.
 */
#include "shell/engine_supervisor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/app_paths.h"
#include "platform/entropy.h"
#include "platform/loopback.h"
#include "platform/process.h"
#include "shell/engine_health.h"

#ifndef TYPESTEAD_TARGET_TRIPLE
// Becomes part of file names looked up on disk, such as "node-x86_64-unknown-linux-gnu", so it has
// to match the suffix of the bundled binaries.
#define TYPESTEAD_TARGET_TRIPLE "x86_64-unknown-linux-gnu"
#endif

namespace typestead {
namespace fs = std::filesystem;

namespace {

// A regular file, symbolic links followed.
bool regular_file_at(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Two lowercase digits per byte, high half first: 0xA7 gives "a7", and the 32 random bytes give 64
// characters.
std::string hex_token(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// 40000 ms reads "40s"; 1500 ms is not a whole number of seconds and reads "1500ms".
std::string limit_text(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 == 0) return std::to_string(limit.count() / 1000) + "s";
  return std::to_string(limit.count()) + "ms";
}

// Holds the two log descriptors only until the engine has its own copies.
class LogDescriptor {
 public:
  // Append mode puts each write at the end of the file, so the two streams do not overwrite each
  // other and earlier runs stay in the log. If opening fails the start still goes on, without a
  // log for that stream.
  explicit LogDescriptor(const fs::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)) {}
  // A copy would close the same descriptor twice.
  LogDescriptor(const LogDescriptor&) = delete;
  LogDescriptor& operator=(const LogDescriptor&) = delete;
  ~LogDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }  // -1: that stream goes to the null device

 private:
  int fd_;
};

// Only the health timeout passes a log path; the earlier failures have no engine output to point
// to.
EngineState failed(std::string error, std::optional<fs::path> log_path = std::nullopt) {
  EngineState state;
  state.error = std::move(error);
  state.log_path = std::move(log_path);
  return state;
}

std::optional<fs::path> find_engine_script(const SupervisorOptions& options, bool student) {
  std::optional<fs::path> resources = options.resource_dir;
  // A given resource folder replaces the one beside the executable: if the script is missing
  // there, the executable's folder is not tried.
  if (!resources) {
    if (auto dir = options.executable_dir ? options.executable_dir : executable_directory()) {
      resources = *dir / "resources";
    }
  }
  if (resources) {
    const fs::path candidate = *resources / "server" / "server.mjs";
    if (regular_file_at(candidate)) return candidate;
  }
  // Only a development build may fall back to the source tree.
  if (student || options.development_tree.empty()) return std::nullopt;
  const fs::path candidate = options.development_tree / "resources" / "server" / "server.mjs";
  if (regular_file_at(candidate)) return candidate;
  return std::nullopt;
}

void write_error_line(const std::string& error) {
  const std::string line = "[typestead] engine: " + error + "\n";
  std::string_view rest = line;
  // One write may take only part of the line, so the rest is sent again. An interrupted write is
  // repeated; any other failure is dropped, since there is nowhere left to report it.
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::expected<EngineLaunch, EngineState> prepare_sequence(const SupervisorOptions& options) {
  EngineLaunch launch;
  launch.health_limit = options.health_limit;
  // 1-3: the app data folder and the log beside it.
  if (options.data_dir) {
    launch.data_dir = *options.data_dir;
  } else {
    auto resolved = platform::app_data_directory(options.bundle_identifier);
    if (!resolved) return std::unexpected(failed("no app data dir: " + resolved.error()));
    launch.data_dir = *resolved;
  }
  std::error_code ec;
  fs::create_directories(launch.data_dir, ec);
  if (ec || !fs::is_directory(launch.data_dir)) {
    // A path that is no directory can get here with no error set, and the message would then end
    // in the text for success.
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return std::unexpected(failed("cannot create " + launch.data_dir.string() + ": " + ec.message()));
  }

  // 4-6: edition, runtime and script.
  launch.student = options.bundle_identifier == kStudentBundleIdentifier;
  const auto executable_dir = options.executable_dir ? options.executable_dir : executable_directory();
  const auto runtime = find_sidecar("node", executable_dir, options.development_tree);
  if (!runtime) return std::unexpected(failed("node sidecar missing"));
  launch.runtime = *runtime;
  const auto script = find_engine_script(options, launch.student);
  if (!script) return std::unexpected(failed("server.mjs missing"));
  launch.script = *script;

  // 7: a fresh token for every start, kept only in memory.
  std::array<std::uint8_t, 32> random{};
  if (auto filled = platform::fill_random(random); !filled) {
    return std::unexpected(failed("no random source for the API token: " + filled.error()));
  }
  launch.token = hex_token(random);

  // 8-9: the optional companion and a free port.
  launch.companion = find_sidecar("typestead-fm", executable_dir, options.development_tree);
  auto port = platform::free_loopback_port();
  if (!port) return std::unexpected(failed("no free port: " + port.error()));
  launch.port = *port;
  return launch;
}

EngineState launch_sequence(const EngineLaunch& launch) {
  // 10-11: start the engine with its output appended to the log.
  const fs::path log_path = launch.data_dir / "engine.log";
  LogDescriptor out_log(log_path);
  LogDescriptor err_log(log_path);
  platform::SpawnRequest request;
  request.program = launch.runtime;
  request.arguments = {launch.script.string()};
  request.working_directory = launch.data_dir;
  // The script path is the only argument; port, data folder and token reach the engine through
  // these variables. The port must be the one probed below.
  request.environment = {
      {"PORT", std::to_string(launch.port)},
      {"TYPESTEAD_DATA_DIR", launch.data_dir.string()},
      {"NODE_ENV", "production"},
      {"TYPESTEAD_API_TOKEN", launch.token},
  };
  if (launch.student) request.environment.emplace_back("TYPESTEAD_EDITION", "student");
  // The engine runs in the data folder, where a relative path would point to another place.
  if (launch.companion) request.environment.emplace_back("TYPESTEAD_FM_BIN", fs::absolute(*launch.companion).string());
  request.stdout_fd = out_log.get();
  request.stderr_fd = err_log.get();
  auto pid = platform::spawn_process(request);
  if (!pid) return failed("cannot start node (" + launch.runtime.string() + "): " + pid.error());

  // 12-13: the engine counts once it answers its health probe.
  EngineState state;
  state.token = launch.token;
  state.port = launch.port;
  state.log_path = log_path;
  // Recorded before the wait, so that `stop` can end an engine that never answers.
  state.child->pid = *pid;
  if (wait_for_engine_health(launch.port, launch.health_limit)) return state;
  // Ends the process before the error is reported, so a caller that sees the timeout has no engine
  // left running.
  state.stop();
  return failed("engine did not answer within " + limit_text(launch.health_limit) + "; see " + log_path.string(),
                log_path);
}

}  // namespace

std::string_view target_triple() { return TYPESTEAD_TARGET_TRIPLE; }

std::optional<fs::path> executable_directory() {
  const auto self = platform::executable_path();
  if (!self) return std::nullopt;
  return self->parent_path();
}

// For "node" this tries "node" and then "node-<triple>" beside the executable, then
// "binaries/node-<triple>" in the development tree. The first regular file wins, and an empty tree
// path skips the last place.
std::optional<fs::path> find_sidecar(std::string_view name, const std::optional<fs::path>& executable_dir,
                                     const fs::path& development_tree) {
  const std::string suffixed = std::string(name) + "-" + std::string(target_triple());
  if (executable_dir) {
    for (const fs::path& candidate : {*executable_dir / name, *executable_dir / suffixed}) {
      if (regular_file_at(candidate)) return candidate;
    }
  }
  if (!development_tree.empty()) {
    const fs::path candidate = development_tree / "binaries" / suffixed;
    if (regular_file_at(candidate)) return candidate;
  }
  return std::nullopt;
}

std::expected<EngineLaunch, EngineState> prepare_engine(const SupervisorOptions& options) {
  auto launch = prepare_sequence(options);
  // Reading `error` unchecked relies on each failure in `prepare_sequence` being built by
  // `failed`, which sets it.
  if (!launch) write_error_line(*launch.error().error);
  return launch;
}

EngineState launch_engine(const EngineLaunch& launch) {
  EngineState state = launch_sequence(launch);
  if (state.error) write_error_line(*state.error);
  return state;
}

EngineState start_engine(const SupervisorOptions& options) {
  auto launch = prepare_engine(options);
  // Already printed by `prepare_engine`, so it is only passed on.
  if (!launch) return std::move(launch.error());
  return launch_engine(*launch);
}

// Can be called repeatedly: the first call takes the id out under the lock, and later ones find
// none. This matters because the system may give a reaped id to an unrelated process. The lock is
// held until the kill is done, so a second caller returns only after that.
void EngineState::stop() {
  if (!child) return;
  std::lock_guard guard(child->lock);
  if (auto pid = std::exchange(child->pid, std::nullopt)) platform::kill_and_reap(*pid);
}

// Tells whether an id is still held, not whether the process is alive: an engine that exited by
// itself counts as running until `stop` clears the id.
bool EngineState::running() const {
  if (!child) return false;
  std::lock_guard guard(child->lock);
  return child->pid.has_value();
}

EngineState& EngineState::operator=(EngineState&& other) noexcept {
  if (this != &other) {
    // The old engine has to go first, because replacing `child` would lose its id. The self-check
    // above keeps an assignment to itself from killing its own engine.
    stop();
    token = std::move(other.token);
    error = std::move(other.error);
    log_path = std::move(other.log_path);
    port = other.port;
    child = std::move(other.child);
  }
  return *this;
}

// A state whose child was moved away has nothing to stop, so returning or moving a state does not
// kill the engine.
EngineState::~EngineState() { stop(); }

}  // namespace typestead
