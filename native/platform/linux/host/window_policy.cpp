#include "platform/linux/host/window_policy.h"

#include <filesystem>
#include <system_error>

#include "shell/app_identity.h"
#include "shell/download_name.h"

namespace typestead {
namespace {

ContentMode mode_of(gpointer data) { return static_cast<ContentMode>(GPOINTER_TO_INT(data)); }

bool is_inline_document(const char* uri) {
  std::string_view text(uri ? uri : "");
  return text == "about:blank" || text == "about:srcdoc" || text.starts_with("blob:") ||
         text.starts_with("data:");
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // Inline documents may fill frames and carry downloads; the response check below keeps them
      // out of the main frame.
      if (is_app_content(uri ? uri : "", mode_of(data)) || is_inline_document(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (is_app_content(uri ? uri : "", mode_of(data))) return FALSE;
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::filesystem::path folder = special ? special : g_get_home_dir();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  auto exists = [](const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
  };
  std::filesystem::path target = free_download_path(folder, safe_download_name(suggested ? suggested : ""), exists);
  // Should the name be taken between this check and the write, the download fails instead.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, target.c_str());
  return TRUE;
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

// An inline document (about:blank, data:, blob:) can replace the page without a policy decision
// that tells main frame from frame; should one commit in the main frame, the app is shown again.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (is_app_content(uri ? uri : "", mode_of(data))) return;
  const std::string start(mode_of(data) == ContentMode::development ? kDevServerPage : kStartPage);
  webkit_web_view_load_uri(view, start.c_str());
}

}  // namespace

void keep_view_on_app_content(WebKitWebView* view, ContentMode mode) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), GINT_TO_POINTER(static_cast<int>(mode)));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), GINT_TO_POINTER(static_cast<int>(mode)));
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

void save_downloads_without_overwriting(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace typestead
