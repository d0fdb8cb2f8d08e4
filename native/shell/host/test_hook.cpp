// A hook for the real-window tests; see install_test_hook. Nothing here runs unless both
// variables are set.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/host/window_policy.h"

namespace typestead {
namespace {

void on_report(WebKitUserContentManager*, JSCValue* value, gpointer path) {
  char* json = jsc_value_to_json(value, 0);
  // The file is opened in append mode for each report and closed on return, so earlier reports are
  // kept and each line is flushed before the next one.
  std::ofstream out(static_cast<const char*>(path), std::ios::app);
  out << (json ? json : "null") << '\n';
  g_free(json);
}

}  // namespace

void install_test_hook(WebKitUserContentManager* manager) {
  const char* script_path = std::getenv("TYPESTEAD_TEST_HOOK_SCRIPT");
  const char* report_path = std::getenv("TYPESTEAD_TEST_HOOK_REPORT");
  if (!script_path || !*script_path || !report_path || !*report_path) return;
  std::ifstream in(script_path);
  std::stringstream source;
  source << in.rdbuf();
  // The signal is connected before the handler is registered so that no early message is missed.
  // The path is copied because the handler runs long after this call, when the environment's
  // string may have changed.
  g_signal_connect(manager, "script-message-received::typesteadTestReport", G_CALLBACK(on_report),
                   g_strdup(report_path));
  webkit_user_content_manager_register_script_message_handler(manager, "typesteadTestReport", nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(source.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference to the script, so only the local one is dropped.
  webkit_user_script_unref(script);
}

}  // namespace typestead
