// Capture in a Wayland session: the desktop portal takes the screenshot (showing its own dialog
// when asked to be interactive) and hands back a file, which is read into pixels here.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "capture_image.h"

namespace typestead::capture {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// Lets unique_ptr drop the one reference it owns to a GLib object on every return path.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Takes ownership of the error: the message is copied before the error is freed, so callers must
// not touch it afterwards. A null error gives the fallback text.
std::string take_error(GError* error, const char* fallback) {
  std::string text = error != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  return text;
}

// Waits for the Response signal of one portal request.
struct PendingRequest {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // The object path worked out before the call; handle below is the one the portal really
  // returned, empty until then.
  std::string path;
  std::string handle;
  // Starts as a failure code, so that only a received answer of 0 counts as success.
  guint32 response = 2;
  std::string uri;
  bool answered = false;

  ~PendingRequest() { g_main_loop_unref(loop); }

  static void on_response(GDBusConnection*, const gchar*, const gchar* object_path, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self_pointer) {
    auto* self = static_cast<PendingRequest*>(self_pointer);
    // The subscription names no object path, so answers to other requests arrive here too and are
    // dropped.
    if (object_path != self->path && object_path != self->handle) return;
    GVariant* results = nullptr;
    // The "@" format hands over a new reference to the results, released below. The "&s" lookup
    // only borrows its text from them, so the text is copied into uri before that release.
    g_variant_get(parameters, "(u@a{sv})", &self->response, &results);
    const gchar* uri = nullptr;
    if (results != nullptr && g_variant_lookup(results, "uri", "&s", &uri)) self->uri = uri;
    if (results != nullptr) g_variant_unref(results);
    self->answered = true;
    g_main_loop_quit(self->loop);
  }
};

std::expected<RgbImage, std::string> read_image(const std::string& uri) {
  // Gives null for anything but a local file URI.
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  if (path == nullptr) return std::unexpected("the desktop portal returned an unreadable location: " + uri);
  GError* error = nullptr;
  std::unique_ptr<GdkPixbuf, Unref> pixbuf(gdk_pixbuf_new_from_file(path, &error));
  g_free(path);
  if (!pixbuf) return std::unexpected("cannot read the portal's screenshot: " + take_error(error, "unknown format"));

  RgbImage image{gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()), {}};
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Rows start stride bytes apart, which may include padding, and a fourth channel is skipped.
      // With 3 channels, width 3 and stride 12, pixel (1, 1) is read at byte 15 and stored at byte
      // 12.
      const guchar* in = pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
      std::copy(in, in + 3, &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3]);
    }
  }
  return image;
}

}  // namespace

std::expected<std::optional<RgbImage>, std::string> capture_through_portal(bool interactive) {
  GError* error = nullptr;
  std::unique_ptr<GDBusConnection, Unref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) return std::unexpected("no desktop session bus: " + take_error(error, "not reachable"));

  // The portal names the request after our bus name and a token of ours; listening before asking
  // means no answer can be missed.
  std::string sender = g_dbus_connection_get_unique_name(bus.get()) + 1;
  // The portal's path rule: a bus name of ":1.42" loses its colon above and becomes "1_42" here.
  std::replace(sender.begin(), sender.end(), '.', '_');
  const std::string token = "typestead" + std::to_string(::getpid());
  PendingRequest request;
  request.path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  // The callback keeps a bare pointer to request, so each return after this point has to
  // unsubscribe first, while request still exists.
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus.get(), kPortalName, "org.freedesktop.portal.Request", "Response", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &PendingRequest::on_response, &request, nullptr);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(interactive));
  // This reply only names the request; the picture's location comes later in the Response signal.
  // Building the arguments uses up the options builder, and the call takes over the resulting
  // floating value.
  GVariant* reply = g_dbus_connection_call_sync(bus.get(), kPortalName, kPortalPath,
                                                "org.freedesktop.portal.Screenshot", "Screenshot",
                                                g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"),
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) {
    g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
    return std::unexpected("the desktop portal cannot take screenshots: " + take_error(error, "no answer"));
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  // Copied because "&o" borrows the text from reply, which is released next. Should the portal
  // pick another path than the predicted one, on_response matches on this.
  request.handle = handle;
  g_variant_unref(reply);

  // Quitting a loop that is not running does not stop a later run, so waiting after the answer was
  // already delivered would never end. The callback is dispatched on this thread while the loop
  // runs.
  if (!request.answered) g_main_loop_run(request.loop);
  g_dbus_connection_signal_unsubscribe(bus.get(), subscription);

  // Checked before the general failure test, since backing out is an empty result and not an
  // error.
  if (request.response == 1) return std::nullopt;  // the user backed out
  if (request.response != 0 || request.uri.empty()) {
    return std::unexpected(std::string("the desktop portal could not take the screenshot"));
  }
  auto image = read_image(request.uri);
  if (!image) return std::unexpected(image.error());
  return std::optional<RgbImage>(std::move(*image));
}

}  // namespace typestead::capture
