#pragma once
// The application: one GtkApplication instance per user session holding the window "main".
// A second launch (for example a "typestead-student:" link opened from a browser) hands its
// command line to the running instance and ends.

#include <gtk/gtk.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/deep_link_queue.h"
#include "shell/update/update_service.h"
#include "shell/frame_policy.h"
#include "platform/linux/host/asset_scheme.h"
#include "platform/linux/host/bridge_host.h"
#include "shell/state_registry.h"

namespace typestead {

// Where the page reaches the engine.
struct EngineAddress {
  std::uint16_t port = 0;
  std::string token;
};

// What the rest of the shell plugs in.
struct ShellHooks {
  CommandRunner commands;
  // The set-up hook's own work after the facilities are registered: starting the engine. Runs on
  // the main thread right after the window exists and must return at once; what takes longer
  // runs elsewhere (the bridge can hold the calls that need it).
  std::function<void(StateRegistry&, BridgeHost&)> start_services;
  // The engine's address, known before the engine is up (after `start_services`); the page gets it
  // before its scripts run. Nothing: the page asks the bridge for it.
  std::function<std::optional<EngineAddress>()> engine_address;
  // The page's document is committed for the first time: start-up work left for after it (the
  // engine's start, which would otherwise compete with the web process for the processor) begins.
  std::function<void()> page_committed;
  // The Exit path: the run loop is ending (quit, last window closed, SIGTERM, SIGINT).
  std::function<void(StateRegistry&)> on_exit;
  // Scripts added to the page's content besides the bridge; only the test program sets it.
  std::function<void(WebKitUserContentManager*)> extend_page;
  // Start-up milestones ("window", "load-committed", "load-finished") for the start-up benchmark;
  // only the test program sets it.
  std::function<void(std::string_view milestone)> mark;
  // The update facility's settings, and the bundle folder the program was started from (what an
  // update replaces and a restart starts again).
  update::UpdaterSettings update_settings;
  std::filesystem::path bundle;
};

class ShellApp {
 public:
  ShellApp(ContentMode mode, ShellHooks hooks);
  ~ShellApp();

  // Runs until the application quits; answers the exit status.
  int run(int argc, char** argv);
  // True when the page asked for a restart; the caller re-executes the program after run().
  bool restart_requested() const { return restart_requested_; }
  // True when an update was swapped in during this run: the bundle's program is the new version.
  bool update_installed() const;

  StateRegistry& state() { return state_; }

  // The Exit path: runs once, when the run loop ends or when the display goes away.
  void run_exit_path();

 private:
  static void on_startup(GApplication*, gpointer self);
  static int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self);
  static void on_shutdown(GApplication*, gpointer self);
  static gboolean on_quit_signal(gpointer self);

  void create_window();
  void run_set_up_hook();
  // The update service, or why the page cannot update.
  std::expected<std::shared_ptr<update::UpdateService>, BridgeAnswer> updater() const;
  void on_page_shown();
  BridgeAnswer request_restart();

  ContentMode mode_;
  ShellHooks hooks_;
  StateRegistry state_;
  DeepLinkQueue deep_links_;
  // Opens this run's font addresses to the page (see shell/font_route.h); empty when the system
  // gave no randomness, and then the page reads fonts through its loader's header alone.
  std::string font_token_;
  std::unique_ptr<AssetScheme> assets_;
  std::unique_ptr<BridgeHost> bridge_;
  GtkApplication* app_ = nullptr;
  GtkWidget* window_ = nullptr;
  bool restart_requested_ = false;
  bool page_shown_ = false;
  bool page_committed_ = false;
  bool exited_ = false;
};

}  // namespace typestead
