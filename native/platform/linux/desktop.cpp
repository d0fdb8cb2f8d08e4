/*
 * Opens links, applications and settings panels through GIO, and finds out whether this desktop
 * session lets the screen be recorded. Launches report failure as the text of the GError, held in
 * a smart pointer so that it is freed on each path. The recording check and its refusal text both
 * branch on the same Wayland test, so the advice shown matches the check that failed. Nothing is
 * cached between calls: the environment, the portal and the installed applications are looked up
 * afresh.
 */
#include "platform/desktop.h"

#include <X11/Xlib.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cstdlib>
#include <memory>

namespace typestead::platform {
namespace {

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
  void operator()(gpointer o) const { g_object_unref(o); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
template <typename T>
using ObjectPtr = std::unique_ptr<T, GObjectUnref>;

// GIO fills raw only on failure, and the caller then owns it. The message is copied into a string
// before ErrorPtr frees the error.
std::expected<void, std::string> launch(GAppInfo* app) {
  GError* raw = nullptr;
  if (g_app_info_launch(app, nullptr, nullptr, &raw)) return {};
  ErrorPtr error(raw);
  return std::unexpected(std::string(error ? error->message : "the application could not be launched"));
}

// Yields null when no such desktop entry is found, which callers use as the test for an installed
// application. For example "systemsettings" is looked up as "systemsettings.desktop".
ObjectPtr<GDesktopAppInfo> find_application(std::string_view app_id) {
  const std::string desktop_id = std::string(app_id) + ".desktop";
  return ObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(desktop_id.c_str()));
}

bool is_wayland_session() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  if (type != nullptr && std::string_view(type) == "wayland") return true;
  // A session type other than "wayland", or none at all, does not settle it: a non-empty
  // WAYLAND_DISPLAY still counts as Wayland.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland != nullptr && wayland[0] != '\0';
}

bool x11_display_opens() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return false;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

bool portal_offers_screenshots() {
  ObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.freedesktop.portal.Screenshot", "version"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::expected<void, std::string> open_with_default_handler(const std::string& uri) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) return {};
  ErrorPtr error(raw);
  return std::unexpected(std::string(error ? error->message : "no application handles this link"));
}

bool launch_application(std::string_view app_id) {
  auto app = find_application(app_id);
  // False covers both an application that is not installed and one that failed to launch; the
  // error text is dropped.
  return app && launch(G_APP_INFO(app.get())).has_value();
}

std::expected<void, std::string> open_screen_recording_settings() {
  // GNOME's privacy panel holds screen sharing; KDE and others get their settings application.
  for (const char* app_id : {"gnome-privacy-panel", "gnome-control-center", "systemsettings", "org.kde.systemsettings"}) {
    // The first installed candidate decides the result: if its launch fails, that error is
    // returned and the later names are not tried.
    if (auto app = find_application(app_id)) return launch(G_APP_INFO(app.get()));
  }
  return std::unexpected(std::string("No settings application is installed on this desktop."));
}

std::expected<void, std::string> open_automation_settings() {
  // Linux desktops let any program talk to any other; there is no permission to turn on.
  return std::unexpected(std::string(
      "This computer has no Automation settings: Linux does not ask before one app controls another, and InDesign does not run on Linux."));
}

bool screen_recording_allowed() {
  if (is_wayland_session()) return portal_offers_screenshots();
  return x11_display_opens();
}

// Does not repeat the check, so it is meaningful only after screen_recording_allowed has returned
// false.
std::string screen_recording_refusal() {
  if (is_wayland_session()) {
    return "not-granted: this Wayland session offers no screenshot portal, so Typestead cannot record the "
           "screen. Install xdg-desktop-portal with your desktop's portal (for example xdg-desktop-portal-gnome "
           "or xdg-desktop-portal-kde), then sign out and in again.";
  }
  return "not-granted: Typestead cannot record the screen because no X11 display could be opened. Start it "
         "from your desktop session, where DISPLAY names your screen.";
}

std::string lowercase(std::string_view text) {
  // The length is passed because a string_view need not end in a null byte. GLib returns a new
  // string, which is copied and then freed.
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out(lowered);
  g_free(lowered);
  return out;
}

}  // namespace typestead::platform
