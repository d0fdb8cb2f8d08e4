// Capture in a Wayland session through the desktop portal: a private session bus with a fake
// portal that answers like the real one (a request object, then its Response signal with a file).
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "fonts/command_table.h"
#include "jpeg_support.h"
#include "test_support.h"

namespace typestead {
namespace {

using namespace testing_support;

// A dbus-daemon of our own for one test.
class SessionBus {
 public:
  // Any failure leaves address_ empty and pid_ at -1; the fixture takes an empty address as the
  // sign to skip. With --fork the daemon stays in the background after the launching command
  // exits, and it prints its address and then its process id, one per line, hence the order of the
  // two reads.
  SessionBus() {
    if (!platform::find_on_path("dbus-daemon")) return;
    auto out = platform::run_program("dbus-daemon", {"--session", "--fork", "--print-address=1", "--print-pid=1"});
    if (!out || out->exit_status != 0) return;
    std::istringstream lines(out->standard_output);
    std::string pid;
    std::getline(lines, address_);
    std::getline(lines, pid);
    if (!pid.empty()) pid_ = std::stoi(pid);
  }
  ~SessionBus() {
    // The check is essential: kill with -1 would signal every process this user may signal, and
    // with 0 the whole process group of the test.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  pid_t pid_ = -1;
};

constexpr const char* kScreenshotInterface = R"(
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// Serves org.freedesktop.portal.Screenshot on its own thread: every call answers `response`
// (0 done, 1 cancelled, 2 failed) with `uri`, and remembers whether it was asked to be interactive.
class FakePortal {
 public:
  FakePortal(const std::string& address, guint32 response, std::string uri)
      : response_(response), uri_(std::move(uri)) {
    // The thread is started in the body, not in the initializer list, because it uses the mutex
    // and the condition variable, which are declared after thread_ and would not be constructed
    // yet.
    thread_ = std::thread([this, address] { serve(address); });
    std::unique_lock lock(mutex_);
    // Blocks until the service thread has either claimed its name or given up, so a tool started
    // after the constructor cannot run ahead of the portal. Tests then check ready() to tell the
    // two outcomes apart.
    ready_changed_.wait(lock, [this] { return ready_.has_value(); });
  }
  ~FakePortal() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    // The service thread works on this object's members through a plain pointer, so it has to end
    // before they are destroyed.
    thread_.join();
  }
  bool ready() const { return ready_.value_or(false); }
  // Stays empty until a Screenshot call arrives, so comparing it with false fails both when the
  // dialog was asked for and when the portal was never called.
  std::optional<bool> interactive() {
    std::lock_guard lock(mutex_);
    return interactive_;
  }

 private:
  guint32 response_;
  std::string uri_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  // Empty while the thread is still setting up, then true or false once the outcome is known.
  std::optional<bool> ready_;
  std::optional<bool> interactive_;
  GMainLoop* loop_ = nullptr;

  void set_ready(bool ready) {
    std::lock_guard lock(mutex_);
    ready_ = ready;
    ready_changed_.notify_all();
  }

  // Runs on the service thread and answers in two steps, as a portal does: the method returns the
  // path of a request object, then the outcome follows as a Response signal on that path.
  static void on_call(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self_pointer) {
    auto* self = static_cast<FakePortal*>(self_pointer);
    const gchar* parent = nullptr;
    GVariant* options = nullptr;
    // The parent string is borrowed from the parameters, while `options` comes with a reference of
    // its own that is released below. The token points into `options`, so the path has to be built
    // before that release.
    g_variant_get(parameters, "(&s@a{sv})", &parent, &options);
    const gchar* token = "t";
    gboolean interactive = FALSE;
    g_variant_lookup(options, "handle_token", "&s", &token);
    g_variant_lookup(options, "interactive", "b", &interactive);
    {
      std::lock_guard lock(self->mutex_);
      self->interactive_ = interactive != FALSE;
    }
    // The request path follows from the caller's bus name, without its leading colon and with dots
    // turned into underscores: ":1.42" with token "t" gives ".../request/1_42/t". A caller can
    // thus work out the path and listen there before it calls.
    std::string name = sender + 1;
    std::replace(name.begin(), name.end(), '.', '_');
    const std::string path = std::string("/org/freedesktop/portal/desktop/request/") + name + "/" + token;
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // Only a successful response carries a picture; for the other outcomes the results stay an
    // empty dictionary.
    if (self->response_ == 0) g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string(self->uri_.c_str()));
    // Sent to the caller alone, not broadcast. Building the tuple also finishes the results
    // builder, so it needs no separate cleanup.
    g_dbus_connection_emit_signal(connection, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", self->response_, &results), nullptr);
  }

  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                                   gpointer) {
    // The XML declares a single property, so its name needs no check; the value must be a uint32
    // to match type "u".
    return g_variant_new_uint32(2);
  }

  void serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls to the context that is the thread default at registration. Pushing a
    // private one first makes on_call run in this thread's loop and not in the test's default
    // context.
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kScreenshotInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakePortal::on_call, &FakePortal::on_get_property, nullptr, {}};
    const bool registered = connection != nullptr &&
                            g_dbus_connection_register_object(connection, "/org/freedesktop/portal/desktop",
                                                              node->interfaces[0], &vtable, this, nullptr, nullptr) > 0;
    // The name is requested only after the object is registered, so whoever sees the name on the
    // bus also finds the object behind it.
    GVariant* owned = registered ? g_dbus_connection_call_sync(
                                       connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "RequestName",
                                       g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
                                       G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr)
                                 : nullptr;
    if (owned != nullptr) g_variant_unref(owned);
    // The loop is stored before set_ready takes the mutex, so the constructor's thread is sure to
    // see it once its wait ends.
    loop_ = g_main_loop_new(context, FALSE);
    set_ready(owned != nullptr);
    if (owned != nullptr) g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    g_dbus_node_info_unref(node);
    if (connection != nullptr) g_object_unref(connection);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
};

class PortalCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus_.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 320, 200);
    // The colour is packed as red, green, blue, alpha: 0x20, 0x60, 0xE0, with the last byte unused
    // because the picture has no alpha channel. The first test looks for the same three values in
    // the JPEG.
    gdk_pixbuf_fill(picture, 0x2060E0FF);
    ASSERT_TRUE(gdk_pixbuf_save(picture, (dir_ / "portal.png").c_str(), "png", nullptr, nullptr));
    g_object_unref(picture);
    uri_ = "file://" + (dir_ / "portal.png").string();
  }

  // The environment of a Wayland session on our private bus.
  std::map<std::string, std::string> session() const {
    return {{"PATH", "/usr/bin:/bin"},           {"HOME", dir_.path().string()},
            {"TMPDIR", dir_.path().string()},    {"XDG_SESSION_TYPE", "wayland"},
            {"WAYLAND_DISPLAY", "wayland-test"}, {"DBUS_SESSION_BUS_ADDRESS", bus_.address()}};
  }

  platform::ProgramOutput capture(const std::vector<std::string>& options) {
    std::vector<std::string> command = {TYPESTEAD_CAPTURE_PATH};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(shot_.string());
    return run_in_environment(session(), command);
  }

  SessionBus bus_;
  TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  fs::path shot_ = dir_ / "shot.jpg";
  std::string uri_;
};

TEST_F(PortalCapture, ThePortalsPictureBecomesTheJpeg) {
  FakePortal portal(bus_.address(), 0, uri_);
  ASSERT_TRUE(portal.ready());
  const auto out = capture({"-t", "jpg", "-x", "-C"});
  ASSERT_EQ(out.exit_status, 0) << out.standard_error;
  EXPECT_EQ(portal.interactive(), false);
  const auto image = decode_jpeg(read_file(shot_));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 200);
  const std::uint8_t* pixel = image->at(160, 100);
  // JPEG is lossy, so the colour may drift by up to 8 per channel; for red, 0x20 is 32 and 24 to
  // 40 passes. The size has to match exactly.
  EXPECT_NEAR(pixel[0], 0x20, 8);
  EXPECT_NEAR(pixel[1], 0x60, 8);
  EXPECT_NEAR(pixel[2], 0xE0, 8);
}

TEST_F(PortalCapture, InteractiveModesAskThePortalsOwnDialog) {
  FakePortal portal(bus_.address(), 0, uri_);
  ASSERT_TRUE(portal.ready());
  ASSERT_EQ(capture({"-t", "jpg", "-x", "-i", "-W"}).exit_status, 0);
  EXPECT_EQ(portal.interactive(), true);
}

TEST_F(PortalCapture, OutcomesOtherThanAPicture) {
  struct Case {
    const char* name;
    guint32 response;
    const char* standard_error;
  };
  const Case cases[] = {
      {"the user backed out", 1, ""},
      {"the portal failed", 2, "the desktop portal could not take the screenshot\n"},
  };
  for (const Case& c : cases) {
    // Lives for one round only, so the next portal can claim the name and the capture after the
    // loop meets a bus without one. The URI can be empty because neither response sends it.
    FakePortal portal(bus_.address(), c.response, "");
    ASSERT_TRUE(portal.ready());
    const auto out = capture({"-t", "jpg", "-x", "-i"});
    EXPECT_EQ(out.exit_status, 1) << c.name;
    EXPECT_EQ(out.standard_error, c.standard_error) << c.name;
    // A capture that ends without a picture must not leave an output file behind.
    EXPECT_FALSE(fs::exists(shot_)) << c.name;
  }
  const auto out = capture({"-t", "jpg", "-x", "-C"});  // no portal on the bus at all
  EXPECT_EQ(out.exit_status, 1);
  EXPECT_TRUE(out.standard_error.starts_with("the desktop portal cannot take screenshots: ")) << out.standard_error;
}

TEST_F(PortalCapture, TheCommandsInAWaylandSession) {
  auto invoke = [&](const std::string& command) {
    return run_in_environment(session(), {TYPESTEAD_INVOKE_PATH, command, "{}"});
  };
  // These two calls come before a portal exists, so they show the refusal; the same commands are
  // repeated once one is serving on the same bus.
  EXPECT_EQ(invoke("screen_access").standard_output, "false\n");
  EXPECT_EQ(invoke("capture_screen").standard_error,
            "not-granted: this Wayland session offers no screenshot portal, so Typestead cannot record the screen. "
            "Install xdg-desktop-portal with your desktop's portal (for example xdg-desktop-portal-gnome or "
            "xdg-desktop-portal-kde), then sign out and in again.\n");

  FakePortal portal(bus_.address(), 0, uri_);
  ASSERT_TRUE(portal.ready());
  EXPECT_EQ(invoke("screen_access").standard_output, "true\n");
  const auto out = invoke("capture_screen");
  ASSERT_EQ(out.exit_status, 0) << out.standard_error;
  const std::string url = Json::parse(out.standard_output).get<std::string>();
  ASSERT_TRUE(url.starts_with("data:image/jpeg;base64,"));
  gsize length = 0;
  // The prefix "data:image/jpeg;base64," is 23 characters long, so decoding starts right after the
  // comma. GLib allocates the result, which is copied into a string for the decoder and then
  // freed.
  guchar* raw = g_base64_decode(url.c_str() + 23, &length);
  const auto image = decode_jpeg(std::string(reinterpret_cast<const char*>(raw), length));
  g_free(raw);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 320);
}

}  // namespace
}  // namespace typestead
