// Helpers shared by the suites that drive real programs: private folders, small executables
// written by the test, a private X server, and the command-line tool under a clean environment.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace typestead::testing_support {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "typestead-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void write_executable(const fs::path& path, const std::string& text) {
  write_file(path, text);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits until `path` exists (programs started through the desktop run detached).
inline bool wait_for_file(const fs::path& path, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(path)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the writer finish
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Runs a program with exactly the given environment.
inline platform::ProgramOutput run_in_environment(const std::map<std::string, std::string>& environment,
                                                  const std::vector<std::string>& command) {
  std::vector<std::string> arguments = {"-i"};
  for (const auto& [name, value] : environment) arguments.push_back(name + "=" + value);
  arguments.insert(arguments.end(), command.begin(), command.end());
  auto output = platform::run_program("/usr/bin/env", arguments);
  return output ? *output : platform::ProgramOutput{};
}

// A private X server for one test; `display()` is empty when Xvfb is not installed.
//
// "-noreset" matters: by default the server resets when its last client leaves, and a client
// connecting during the reset is refused. Display numbers come from a range far from the usual
// ones and depend on the process id, so that parallel tests rarely meet.
class XServer {
 public:
  XServer() {
    const auto xvfb = platform::find_on_path("Xvfb");
    if (!xvfb) return;
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
      const int number = 200 + static_cast<int>((::getpid() * 7 + attempt * 131) % 3000);
      if (start(*xvfb, number)) display_ = ":" + std::to_string(number);
    }
    if (!display_.empty()) wait_until_answering();
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() { stop(); }
  const std::string& display() const { return display_; }

 private:
  // True once the server on `number` reports that it is ready.
  bool start(const fs::path& xvfb, int number) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string display = ":" + std::to_string(number);
      const std::string fd = std::to_string(fds[1]);
      const int null_fd = ::open("/dev/null", O_WRONLY);
      ::dup2(null_fd, 2);
      ::execl(xvfb.c_str(), "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string reported;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') reported += c;
    ::close(fds[0]);
    if (reported == std::to_string(number)) return true;
    stop();  // that number was taken
    return false;
  }

  // A real client round trip, when the X utilities are installed.
  void wait_until_answering() {
    if (!platform::find_on_path("xdpyinfo")) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
      auto probe = platform::run_program("xdpyinfo", {"-display", display_});
      if (probe && probe->exit_status == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace typestead::testing_support
