#include "platform/linux/host/shell_app.h"

#include <glib-unix.h>
#include <webkit/webkit.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "shell/app_identity.h"
#include "shell/bridge_request.h"
#include "shell/bridge_scripts.h"
#include "shell/content_policy.h"
#include "shell/embedded_assets.h"
#include "shell/font_route.h"
#include "platform/entropy.h"
#include "platform/linux/host/window_policy.h"
#include "platform/app_paths.h"
#include "shell/update/launch_watch.h"

namespace typestead {
namespace {

// Facilities the set-up hook registers in the student edition; their presence in the state
// registry is what lets the page use them.
struct UpdateFacility {
  std::shared_ptr<update::UpdateService> service;
};
struct RestartFacility {};

const std::string kAppId(kBundleIdentifier);

// 128 random bits as hex: an address part no page can guess.
std::string new_font_token() {
  std::array<std::uint8_t, 16> random{};
  if (auto filled = platform::fill_random(random); !filled) {
    std::fprintf(stderr, "[typestead] no font address token: %s\n", filled.error().c_str());
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (std::uint8_t byte : random) {
    token.push_back(kHex[byte >> 4]);
    token.push_back(kHex[byte & 15]);
  }
  return token;
}
// Where each file the page handed over was saved, or why it was not.
constexpr std::string_view kDownloadEvent = "typestead:download";

}  // namespace

ShellApp::ShellApp(ContentMode mode, ShellHooks hooks)
    : mode_(mode), hooks_(std::move(hooks)), font_token_(new_font_token()) {}

ShellApp::~ShellApp() {
  if (app_) g_object_unref(app_);
}

int ShellApp::run(int argc, char** argv) {
  app_ = gtk_application_new(kAppId.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  // Deep links: every command line (this launch's, or one forwarded from a later launch) is read
  // for links of the app's scheme.
  g_signal_connect(app_, "command-line", G_CALLBACK(&ShellApp::on_command_line), this);
  // The command handler and the facilities the page reaches.
  ShellFacilities facilities{
      .deep_links_current =
          [this] {
            std::string json = "[";
            const auto& links = deep_links_.current();
            for (size_t i = 0; i < links.size(); ++i) json += (i ? "," : "") + json_string(links[i]);
            deep_links_.page_loaded();
            return BridgeAnswer{true, json + "]"};
          },
      .updater_check =
          [this](LaterReply reply) {
            auto service = updater();
            if (!service) return reply(service.error());
            (*service)->check([reply](bool ok, std::string json) { reply({ok, std::move(json)}); });
          },
      .updater_install =
          [this](LaterReply reply) {
            auto service = updater();
            if (!service) return reply(service.error());
            (*service)->install([reply](bool ok, std::string json) { reply({ok, std::move(json)}); });
          },
      .restart = [this] { return request_restart(); },
  };
  // The font addresses' prefix is the window's to give; every other command goes to the table.
  CommandRunner commands = [this](std::string_view name, std::string_view args_json) {
    if (name == kFontRoutePrefixCommand) {
      if (font_token_.empty()) return BridgeAnswer{false, json_string("font addresses are not available in this run")};
      return BridgeAnswer{true, json_string(font_route_prefix(font_token_))};
    }
    return hooks_.commands(name, args_json);
  };
  bridge_ = std::make_unique<BridgeHost>(mode_, std::move(commands), std::move(facilities));
  g_signal_connect(app_, "startup", G_CALLBACK(&ShellApp::on_startup), this);
  g_signal_connect(app_, "shutdown", G_CALLBACK(&ShellApp::on_shutdown), this);
  return g_application_run(G_APPLICATION(app_), argc, argv);
}

void ShellApp::on_startup(GApplication*, gpointer self) {
  auto* shell = static_cast<ShellApp*>(self);
  // Only the primary instance gets here. The scheme must exist before the first view loads.
  auto scripts = injected_start_up_scripts();
  shell->assets_ = std::make_unique<AssetScheme>(AssetStore(embedded_web_assets()),
                                                 content_policy_with_scripts(scripts), shell->font_token_);
  if (shell->hooks_.mark) {
    shell->assets_->on_served([mark = shell->hooks_.mark](std::string_view key) { mark("served " + std::string(key)); });
  }
  shell->assets_->register_on(webkit_web_context_get_default());
  // A session logout or Ctrl-C quits in order, so the Exit path still stops the engine.
  g_unix_signal_add(SIGTERM, &ShellApp::on_quit_signal, shell);
  g_unix_signal_add(SIGINT, &ShellApp::on_quit_signal, shell);
  g_unix_signal_add(SIGHUP, &ShellApp::on_quit_signal, shell);
  // The engine's address is chosen now; the engine itself starts once the page is committed.
  if (shell->hooks_.start_services) shell->hooks_.start_services(shell->state_, *shell->bridge_);
}

gboolean ShellApp::on_quit_signal(gpointer self) {
  auto* shell = static_cast<ShellApp*>(self);
  g_application_quit(G_APPLICATION(shell->app_));
  return G_SOURCE_CONTINUE;
}

int ShellApp::on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self) {
  auto* shell = static_cast<ShellApp*>(self);
  int argc = 0;
  char** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> links;
  for (int i = 1; i < argc; ++i) {
    if (is_deep_link(argv[i], kDeepLinkScheme)) links.emplace_back(argv[i]);
  }
  g_strfreev(argv);

  std::vector<std::string> deliver_now = shell->deep_links_.receive(std::move(links));
  if (!shell->window_) {
    shell->create_window();
    shell->run_set_up_hook();
  } else {
    gtk_window_present(GTK_WINDOW(shell->window_));
  }
  if (!deliver_now.empty()) shell->bridge_->deliver_deep_links(deliver_now);
  return 0;
}

void ShellApp::create_window() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  bridge_->install(content);
  if (auto address = hooks_.engine_address ? hooks_.engine_address() : std::nullopt) {
    const std::string source = engine_address_script(address->port, address->token, app_content_origins(mode_));
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  if (hooks_.extend_page) hooks_.extend_page(content);

  // The page's local storage is the user's library, recipes and designs: keep it in the app's
  // data folder rather than a folder named after the executable.
  auto data = platform::app_data_directory(kBundleIdentifier);
  WebKitNetworkSession* session =
      data ? webkit_network_session_new((*data / "webview").c_str(), (*data / "webview-cache").c_str())
           : webkit_network_session_get_default();

  save_downloads_without_overwriting(session, [bridge = bridge_.get()](std::string payload_json) {
    bridge->emit(std::string(kDownloadEvent), std::move(payload_json));
  });
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                                     "network-session", session, nullptr));
  g_object_unref(content);
  if (data) g_object_unref(session);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, mode_ == ContentMode::development);
  keep_view_on_app_content(view, mode_);
  bridge_->attach(view);
  // A reloading page asks for its links again; until it does, new links wait with the start links.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     auto* shell = static_cast<ShellApp*>(self);
                     if (event == WEBKIT_LOAD_STARTED) shell->deep_links_.page_unloaded();
                     if (event == WEBKIT_LOAD_FINISHED) shell->on_page_shown();
                     if (event == WEBKIT_LOAD_COMMITTED && !shell->page_committed_) {
                       shell->page_committed_ = true;
                       if (shell->hooks_.page_committed) shell->hooks_.page_committed();
                     }
                     if (shell->hooks_.mark && event == WEBKIT_LOAD_COMMITTED) shell->hooks_.mark("load-committed");
                     if (shell->hooks_.mark && event == WEBKIT_LOAD_FINISHED) shell->hooks_.mark("load-finished");
                   }),
                   this);

  window_ = gtk_application_window_new(app_);
  const std::string title(kProductName);
  gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), kWindowWidth, kWindowHeight);
  gtk_widget_set_size_request(window_, kWindowMinWidth, kWindowMinHeight);
  gtk_window_set_icon_name(GTK_WINDOW(window_), kAppId.c_str());
  gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(view));

  const std::string start(mode_ == ContentMode::development ? kDevServerPage : kStartPage);
  webkit_web_view_load_uri(view, start.c_str());
  gtk_window_present(GTK_WINDOW(window_));
  if (hooks_.mark) hooks_.mark("window");
}

void ShellApp::run_set_up_hook() {
  if (is_student_edition()) {
    // Work folders of an update that was interrupted (a crash, a power cut) are of no use now.
    if (!hooks_.bundle.empty()) update::remove_update_leftovers(hooks_.bundle);
    const auto running = update::installed_version(hooks_.bundle, kVersion);
    auto emit = [bridge = bridge_.get()](std::string_view event, std::string payload_json) {
      bridge->emit(std::string(event), std::move(payload_json));
    };
    state_.manage(UpdateFacility{
        std::make_shared<update::UpdateService>(hooks_.update_settings, running, hooks_.bundle, std::move(emit))});
    state_.manage(RestartFacility{});
  }
}

std::expected<std::shared_ptr<update::UpdateService>, BridgeAnswer> ShellApp::updater() const {
  auto facility = state_.try_get<UpdateFacility>();
  if (!facility) {
    return std::unexpected(BridgeAnswer{false, json_string("updates are not available in this edition of Typestead Student")});
  }
  return facility->service;
}

bool ShellApp::update_installed() const {
  auto facility = state_.try_get<UpdateFacility>();
  return facility && facility->service->installed();
}

void ShellApp::on_page_shown() {
  if (page_shown_) return;
  page_shown_ = true;
  // The version running now has shown its page: the bundle it replaced is no longer needed.
  if (state_.try_get<UpdateFacility>() && !hooks_.bundle.empty()) update::launch_shown(hooks_.bundle);
}

BridgeAnswer ShellApp::request_restart() {
  if (!state_.try_get<RestartFacility>()) {
    return {false, json_string("restart is not available in this edition of Typestead Student")};
  }
  restart_requested_ = true;
  // Answer the page first; the window closes right after (so the page's storage writes finish),
  // then the run loop ends and the Exit path runs.
  g_idle_add(
      [](gpointer self) -> gboolean {
        auto* shell = static_cast<ShellApp*>(self);
        if (shell->window_) gtk_window_destroy(GTK_WINDOW(shell->window_));
        shell->window_ = nullptr;
        g_application_quit(G_APPLICATION(shell->app_));
        return G_SOURCE_REMOVE;
      },
      this);
  return {true, "null"};
}

void ShellApp::on_shutdown(GApplication*, gpointer self) { static_cast<ShellApp*>(self)->run_exit_path(); }

void ShellApp::run_exit_path() {
  if (exited_) return;
  exited_ = true;
  // An update still downloading is stopped; one already swapping in finishes first.
  if (auto facility = state_.try_get<UpdateFacility>()) facility->service->stop();
  if (hooks_.on_exit) hooks_.on_exit(state_);
}

}  // namespace typestead
