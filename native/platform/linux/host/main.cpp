// typestead-student: the desktop shell. Prepares the process, then builds and runs the shell:
// deep links, the command handler, the set-up hook, the window, the run loop.

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtk/gtk.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fonts/command_table.h"
#include "fonts/font_watcher.h"
#include "shell/app_identity.h"
#include "shell/engine_supervisor.h"
#include "platform/linux/host/display_loss.h"
#include "platform/linux/host/shell_app.h"
#include "platform/app_paths.h"
#include "shell/update/bundle_swap.h"
#include "shell/update/launch_watch.h"
#include "shell/update/update_service.h"
#ifdef TYPESTEAD_TEST_HOOKS
#include "platform/linux/host/test_hook.h"
#endif

namespace {

// A launcher may start us with standard streams closed; anything opened later would then take
// descriptor 0, 1 or 2 and receive stray output. Parking them on /dev/null prevents that.
void reopen_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

// Start-up milestones for the start-up benchmark; only the test program records them.
void mark(std::string_view milestone) {
#ifdef TYPESTEAD_TEST_HOOKS
  typestead::report_test_mark(milestone);
#else
  (void)milestone;
#endif
}

// The engine's start: prepared (address and token) as the shell starts, run on a thread of its own
// once the page is committed, so neither the window nor the page waits for it.
struct EngineStart {
  std::optional<typestead::EngineLaunch> launch;
  std::thread thread;
  // Starts the prepared engine once; set by the set-up hook.
  std::function<void()> start;
  ~EngineStart() {
    if (thread.joinable()) thread.join();
  }
};

// The update feed and its signing key are build settings; a build without a feed answers every
// check with a plain "no update feed". The test program alone may take them from its environment
// (with a certificate authority of its own) so a test can serve releases from a loopback server.
typestead::update::UpdaterSettings update_settings() {
  typestead::update::UpdaterSettings settings;
  settings.feed_url = TYPESTEAD_UPDATE_FEED_URL;
  settings.public_key = TYPESTEAD_UPDATE_PUBLIC_KEY;
#ifdef TYPESTEAD_TEST_HOOKS
  const auto from_env = [](const char* name, std::string& into) {
    if (const char* value = std::getenv(name); value && *value) into = value;
  };
  from_env("TYPESTEAD_TEST_UPDATE_FEED_URL", settings.feed_url);
  from_env("TYPESTEAD_TEST_UPDATE_PUBLIC_KEY", settings.public_key);
  from_env("TYPESTEAD_TEST_UPDATE_CA_FILE", settings.fetch.ca_file);
#endif
  return settings;
}

// The command table, the engine and the Exit path, plugged into the shell.
typestead::ShellHooks shell_hooks(std::filesystem::path bundle) {
  auto context = std::make_shared<typestead::CommandContext>();
  auto engine_start = std::make_shared<EngineStart>();
  typestead::ShellHooks hooks;
  hooks.commands = [context](std::string_view name, std::string_view args_json) {
    return typestead::dispatch_command(*context, name, args_json);
  };
  hooks.start_services = [context, engine_start](typestead::StateRegistry& state, typestead::BridgeHost& bridge) {
    context->emit = [&bridge](std::string_view event, std::string_view payload_json) {
      bridge.emit(std::string(event), std::string(payload_json));
    };
    // The engine's commands answer once its start has an outcome; the page asks for them without
    // waiting and everything else is answered meanwhile.
    bridge.hold_commands([](std::string_view command) { return command.starts_with("engine_"); });
    typestead::SupervisorOptions options;
    options.bundle_identifier = std::string(typestead::kBundleIdentifier);
    options.development_tree = TYPESTEAD_DEVELOPMENT_TREE;
    auto launch = typestead::prepare_engine(options);
    if (!launch) {
      state.manage(std::move(launch.error()));
      context->engine = state.try_get<typestead::EngineState>();
      bridge.open_gate();
      return;
    }
    engine_start->launch = std::move(*launch);
    // The record owns this function: it refers to its owner without keeping it alive.
    engine_start->start = [starting = engine_start.get(), context, &state, &bridge] {
      if (!starting->launch || starting->thread.joinable()) return;
      mark("engine-start");
      starting->thread = std::thread([launch = *starting->launch, context, &state, &bridge] {
        pthread_setname_np(pthread_self(), "engine-start");
        state.manage(typestead::launch_engine(launch));
        mark("engine-settled");
        // Read by the engine commands, which run on the main thread only after the gate opens.
        context->engine = state.try_get<typestead::EngineState>();
        bridge.open_gate();
      });
    };
  };
  hooks.engine_address = [engine_start]() -> std::optional<typestead::EngineAddress> {
    if (!engine_start->launch) return std::nullopt;
    return typestead::EngineAddress{engine_start->launch->port, engine_start->launch->token};
  };
  hooks.page_committed = [engine_start] {
    if (engine_start->start) engine_start->start();
  };
  hooks.update_settings = update_settings();
  hooks.bundle = std::move(bundle);
#ifdef TYPESTEAD_TEST_HOOKS
  hooks.extend_page = typestead::install_test_hook;
  hooks.mark = mark;
#endif
  hooks.on_exit = [engine_start](typestead::StateRegistry& state) {
    // The watcher's reports go to the bridge, which goes away after the run loop: end them first.
    typestead::fonts::process_font_watcher().stop();
    // An engine still starting is waited for, so that it is stopped too.
    if (engine_start->thread.joinable()) engine_start->thread.join();
    if (auto engine = state.try_get<typestead::EngineState>()) engine->stop();
  };
  return hooks;
}

}  // namespace

int main(int argc, char** argv) {
  reopen_closed_standard_streams();
  // A write to a socket or pipe whose reader has gone must return an error, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  pthread_setname_np(pthread_self(), "main");
  mark("main");

  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%.*s %.*s\n", static_cast<int>(typestead::kProductName.size()), typestead::kProductName.data(),
                static_cast<int>(typestead::kVersion.size()), typestead::kVersion.data());
    return 0;
  }

  // "--dev" loads the UI from the development server instead of the embedded build.
  typestead::ContentMode mode = typestead::ContentMode::embedded;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--dev") == 0) {
      mode = typestead::ContentMode::development;
      continue;
    }
    args.push_back(argv[i]);
  }

  const bool display = gtk_init_check();
  mark("gtk-init");
  if (!display) {
    std::fprintf(stderr,
                 "Typestead Student needs a graphical display, and none could be opened "
                 "(DISPLAY and WAYLAND_DISPLAY are unset or unreachable).\n");
    return 1;
  }

  // The bundle folder is named now: once an update has swapped folders, the running program's own
  // file lives on in the previous bundle, and a restart must start the bundle's program instead.
  std::filesystem::path bundle;
  if (auto self = typestead::platform::executable_path()) bundle = self->parent_path();

  if (typestead::is_student_edition() && !bundle.empty()) {
    namespace update = typestead::update;
    const std::string version = update::to_string(update::installed_version(bundle, typestead::kVersion));
    auto watched = update::watch_launch(bundle, version);
    if (!watched) {
      std::fprintf(stderr, "[typestead] %s\n", watched.error().c_str());
    } else if (*watched == update::LaunchWatch::swapped_back || *watched == update::LaunchWatch::superseded) {
      // This version never showed its window, or another start has put a different version in the
      // folder while this one waited: start the program the folder holds now.
      if (*watched == update::LaunchWatch::swapped_back) {
        std::fprintf(stderr, "[typestead] version %s did not open its window on %d starts, so the previous version was put back.\n",
                     version.c_str(), update::kLaunchesBeforeSwapBack);
      }
      const std::string program = (bundle / update::kProgramName).string();
      execv(program.c_str(), argv);
      std::fprintf(stderr, "[typestead] the previous version could not be started: %s\n", std::strerror(errno));
      return 1;
    }
#ifdef TYPESTEAD_TEST_HOOKS
    // Tests stand in for a release that cannot open its window.
    if (const char* failing = std::getenv("TYPESTEAD_TEST_FAIL_VERSION"); failing && version == failing) return 3;
#endif
  }

  int status = 0;
  bool restart = false;
  bool updated = false;
  {
    typestead::ShellApp app(mode, shell_hooks(bundle));
    typestead::on_display_loss([&app] { app.run_exit_path(); });
    status = app.run(static_cast<int>(args.size()), args.data());
    restart = app.restart_requested();
    updated = app.update_installed();
    typestead::on_display_loss(nullptr);
  }

  if (restart) {
    // The Exit path has run (the engine is stopped); start afresh as the same program, or after an
    // update as the new program in the bundle folder.
    std::vector<char*> again{argv[0]};
    if (mode == typestead::ContentMode::development) again.push_back(const_cast<char*>("--dev"));
    again.push_back(nullptr);
    const std::string program =
        updated ? (bundle / typestead::update::kProgramName).string() : std::string("/proc/self/exe");
    execv(program.c_str(), again.data());
    const int exec_error = errno;
    std::fprintf(stderr, "[typestead] restart into %s failed: %s\n", program.c_str(), std::strerror(exec_error));
    if (updated) {
      // The new program cannot start: put the version that ran back in place, noting why so the
      // page explains it rather than offering the same release again, and start it.
      if (auto back = typestead::update::swap_back_unstartable(bundle, exec_error); !back) {
        std::fprintf(stderr, "[typestead] the previous version could not be put back: %s\n", back.error().c_str());
        return 1;
      }
      execv(program.c_str(), again.data());
      std::fprintf(stderr, "[typestead] restart of the previous version failed: %s\n", std::strerror(errno));
    }
    return 1;
  }
  return status;
}
