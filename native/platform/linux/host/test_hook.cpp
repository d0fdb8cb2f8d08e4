// A hook for the real-window tests; see install_test_hook. Nothing here runs unless both
// variables are set.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/linux/host/test_hook.h"

namespace typestead {
namespace {

// Appends the message as one line of JSON, or null when the conversion gives nothing; path is the
// copy that install_test_hook passes as signal data.
void on_report(WebKitUserContentManager*, JSCValue* value, gpointer path) {
  char* json = jsc_value_to_json(value, 0);
  std::ofstream out(static_cast<const char*>(path), std::ios::app);
  out << (json ? json : "null") << '\n';
  g_free(json);
}

}  // namespace

void install_test_hook(WebKitUserContentManager* manager) {
  const char* script_path = std::getenv("TYPESTEAD_TEST_HOOK_SCRIPT");
  const char* report_path = std::getenv("TYPESTEAD_TEST_HOOK_REPORT");
  // An empty variable counts as unset.
  if (!script_path || !*script_path || !report_path || !*report_path) return;
  std::ifstream in(script_path);
  std::stringstream source;
  source << in.rdbuf();
  // Connected before the name is registered, so no message can arrive without a listener; the
  // signal's detail must match that name.
  g_signal_connect(manager, "script-message-received::typesteadTestReport", G_CALLBACK(on_report),
                   g_strdup(report_path));
  webkit_user_content_manager_register_script_message_handler(manager, "typesteadTestReport", nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(source.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void report_test_mark(std::string_view milestone) {
  // Marks come from the main thread and from the engine's start thread; the lock keeps their lines
  // from mixing.
  static std::mutex writing;
  const char* report_path = std::getenv("TYPESTEAD_TEST_HOOK_REPORT");
  if (!report_path || !*report_path) return;
  // Wall-clock milliseconds, read before the lock so that waiting for another writer does not
  // shift the time; lines can therefore land slightly out of time order.
  const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard lock(writing);
  std::ofstream out(report_path, std::ios::app);
  out << "{\"kind\":\"mark\",\"mark\":\"" << milestone << "\",\"at\":" << at << "}\n";
}

}  // namespace typestead
