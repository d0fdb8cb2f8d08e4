// The floor of the start-up benchmark: a bare GTK 4 window holding a WebKit view that shows a
// one-line page from the shell's own custom scheme, nothing else. Prints the wall-clock times
// (milliseconds since the epoch) of GTK being ready, of the page being committed and of its first
// render, then quits.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstring>

namespace {

// Reports after two animation frames, the same moment the shell's page probe calls "rendered".
constexpr const char* kPage =
    "<!doctype html><meta charset=utf-8><title>floor</title><p>Typestead</p>"
    "<script>requestAnimationFrame(() => requestAnimationFrame(() => "
    "webkit.messageHandlers.floor.postMessage(String(Date.now()))));</script>";

gint64 now_ms() { return g_get_real_time() / 1000; }

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, static_cast<gssize>(std::strlen(kPage)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)), "text/html");
  g_object_unref(stream);
}

void on_rendered(WebKitUserContentManager*, JSCValue* value, gpointer app) {
  char* text = jsc_value_to_string(value);
  std::printf("rendered %s\n", text);
  std::fflush(stdout);
  g_free(text);
  // A moment later, so the benchmark can read the processes' processor time as they are now.
  g_timeout_add(
      300,
      [](gpointer app) -> gboolean {
        g_application_quit(G_APPLICATION(app));
        return G_SOURCE_REMOVE;
      },
      app);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  std::printf("committed %lld\n", static_cast<long long>(now_ms()));
  std::fflush(stdout);
}

void on_activate(GtkApplication* app, gpointer) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "typestead-ui", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                        "typestead-ui");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::floor", G_CALLBACK(on_rendered), app);
  webkit_user_content_manager_register_script_message_handler(content, "floor", nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "typestead-ui://localhost/");
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check()) return 1;
  std::printf("gtk-init %lld\n", static_cast<long long>(now_ms()));
  GtkApplication* app = gtk_application_new("app.typestead.benchfloor", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  g_object_unref(app);
  return status;
}
