// Starting and waiting for other programs.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace typestead::platform {

struct SpawnRequest {
  std::filesystem::path program;           // run as given (no search)
  std::vector<std::string> arguments;      // after the program name
  std::optional<std::filesystem::path> working_directory;
  // Variables set on top of this process's own environment, in order.
  std::vector<std::pair<std::string, std::string>> environment;
  int stdout_fd = -1;  // -1: the null device
  int stderr_fd = -1;  // -1: the null device
};

// Starts the program with standard input on the null device and no other inherited descriptors.
// Fails with the system's error text when it cannot be run.
std::expected<pid_t, std::string> spawn_process(const SpawnRequest& request);

// Sends SIGKILL (errors ignored) and reaps the process, retrying when interrupted.
void kill_and_reap(pid_t pid);

struct ProgramOutput {
  int exit_status = -1;  // -1 when ended by a signal
  std::string standard_output;
  std::string standard_error;
};

// Runs a program found on the executable search path (or a path), with standard input on the null
// device, collects both output streams and waits for it to end.
std::expected<ProgramOutput, std::string> run_program(const std::string& program,
                                                      const std::vector<std::string>& arguments);

// The first executable regular file called `name` on PATH.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

}  // namespace typestead::platform
