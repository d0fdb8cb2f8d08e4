/*
 * Starts child processes with posix_spawn and, for run_program, collects their output. run_program
 * resolves the name with find_on_path, gives spawn_process the write ends of two pipes, drains
 * both read ends and only then reaps the child. spawn_process itself does not wait, so its caller
 * must reap the returned pid, for instance with kill_and_reap. Descriptors are held in small
 * owning classes so that early returns release them.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

extern char** environ;

namespace typestead::platform {
namespace {

std::string system_error(int code) { return std::string(std::strerror(code)); }

// Owns one descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  // Setting -1 after closing makes a repeated call harmless; otherwise the destructor could close
  // a number the system has since given to something else.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// argv/envp arrays pointing into owned strings.
struct CStrings {
  std::vector<std::string> owned;
  std::vector<char*> pointers;
  // Rebuilds the pointers on each call and ends them with the null that exec-style arrays require.
  // They stay valid only while the strings in `owned` are neither changed nor moved.
  char** data() {
    pointers.clear();
    for (auto& s : owned) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers.data();
  }
};

// Copies this process's environment and applies the overrides to the copy. With HOME=/a inherited,
// an override of HOME to /b rewrites that entry in place, while an unknown name is appended. If a
// name is overridden twice, the later value wins.
CStrings merged_environment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::map<std::string, std::size_t> position;
  CStrings env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text(*entry);
    // The name ends at the first equals sign, so values may contain more of them. The index is
    // taken before the push, when the size is still the position of the new entry.
    position[text.substr(0, text.find('='))] = env.owned.size();
    env.owned.push_back(std::move(text));
  }
  for (const auto& [name, value] : overrides) {
    auto it = position.find(name);
    if (it != position.end()) {
      env.owned[it->second] = name + "=" + value;
    } else {
      position[name] = env.owned.size();
      env.owned.push_back(name + "=" + value);
    }
  }
  return env;
}

// Ties the action list to a scope, so it is destroyed on the error return as well.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Gives the exit code, or -1 when the child was ended by a signal or could not be waited for.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::expected<pid_t, std::string> spawn_process(const SpawnRequest& request) {
  // These descriptors close on exec, but the copies dup2 makes on 0, 1 and 2 do not inherit that
  // flag and stay open in the child.
  Fd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Fd null_out(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (null_in.get() < 0 || null_out.get() < 0) return std::unexpected(system_error(errno));

  FileActions actions;
  // The child performs these actions in the order they are added. The copies must come before the
  // closing of everything from 3 upwards, which would otherwise remove their sources.
  posix_spawn_file_actions_adddup2(actions.get(), null_in.get(), 0);
  posix_spawn_file_actions_adddup2(actions.get(), request.stdout_fd >= 0 ? request.stdout_fd : null_out.get(), 1);
  posix_spawn_file_actions_adddup2(actions.get(), request.stderr_fd >= 0 ? request.stderr_fd : null_out.get(), 2);
  // The child gets the three standard streams and nothing else of ours.
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  // The directory changes before the program is executed, so a relative program path is resolved
  // against the new directory.
  if (request.working_directory) {
    posix_spawn_file_actions_addchdir_np(actions.get(), request.working_directory->c_str());
  }

  CStrings argv;
  argv.owned.push_back(request.program.string());
  for (const auto& argument : request.arguments) argv.owned.push_back(argument);
  // Both arrays must stay alive until posix_spawn returns, hence the named locals.
  CStrings envp = merged_environment(request.environment);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  // posix_spawn returns its error code directly, so errno is not consulted.
  if (rc != 0) return std::unexpected(system_error(rc));
  return pid;
}

// Waiting after the kill keeps the child from remaining as a zombie. The pid must be a child that
// has not been reaped yet, as the number may be reused afterwards.
void kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  wait_for(pid);
}

std::optional<std::filesystem::path> find_on_path(const std::string& name) {
  // A name with a slash is already a path and is returned unchecked; a bad one shows up as an
  // error when it is spawned.
  if (name.find('/') != std::string::npos) return std::filesystem::path(name);
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH entry traditionally means the current directory: "/a::/b" tries /a, then ".",
    // then /b.
    if (dir.empty()) dir = ".";
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    struct stat info {};
    // Folders usually carry the execute permission too, so the regular-file test is needed beside
    // access().
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

std::expected<ProgramOutput, std::string> run_program(const std::string& program,
                                                      const std::vector<std::string>& arguments) {
  const auto resolved = find_on_path(program);
  if (!resolved) return std::unexpected(system_error(ENOENT));

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::unexpected(system_error(errno));
  Fd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return std::unexpected(system_error(errno));
  Fd err_read(err_pipe[0]), err_write(err_pipe[1]);

  SpawnRequest request{*resolved, arguments, std::nullopt, {}, out_write.get(), err_write.get()};
  auto pid = spawn_process(request);
  if (!pid) return std::unexpected(pid.error());
  // The parent must give up its write ends, or the reads below would never see end of file.
  out_write.reset();
  err_write.reset();

  ProgramOutput output;
  // Both pipes are watched together, because a child blocked on a full error pipe would never
  // finish the output pipe if they were read in turn.
  pollfd fds[2] = {{out_read.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
  std::string* sinks[2] = {&output.standard_output, &output.standard_error};
  int open_streams = 2;
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll ignores negative descriptors, so a finished stream drops out while the other
        // continues.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  // Reaping comes after draining, since a child with unread output could block in a write and
  // never exit.
  output.exit_status = wait_for(*pid);
  return output;
}

}  // namespace typestead::platform
