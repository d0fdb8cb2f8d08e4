/*
 * Connects WebKit signal handlers that decide what may load in the view and where downloads go. A
 * navigation is judged twice: at the action stage by its address, and at the response stage, where
 * a main-frame document that is not app content becomes a download. A download then passes through
 * its own signals, which share one DownloadOutcome attached to the download object. When
 * "finished" arrives, that record is turned into JSON and handed to the report callback, which the
 * session's signal connection owns.
 */
#include "platform/linux/host/window_policy.h"

#include <filesystem>
#include <system_error>

#include "shell/app_identity.h"
#include "shell/bridge_request.h"
#include "shell/download_name.h"

namespace typestead {
namespace {

// The mode travels inside the pointer value itself, packed by keep_view_on_app_content, so there
// is nothing to allocate or free and the pointer must not be dereferenced.
ContentMode mode_of(gpointer data) { return static_cast<ContentMode>(GPOINTER_TO_INT(data)); }

// A null address counts as empty and is therefore not inline. The two about: pages must match
// exactly, while blob: and data: match by prefix because their content follows.
bool is_inline_document(const char* uri) {
  std::string_view text(uri ? uri : "");
  return text == "about:blank" || text == "about:srcdoc" || text.starts_with("blob:") ||
         text.starts_with("data:");
}

// Returning TRUE tells WebKit that the decision has been made here; FALSE leaves it to WebKit's
// default handling.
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
      // Frames and subresources keep the default handling; only the document that would replace
      // the whole page is examined further.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (is_app_content(uri ? uri : "", mode_of(data))) return FALSE;
      // Turning the response into a download leaves the current page in place, and the session's
      // "download-started" handler takes over from there.
      webkit_policy_decision_download(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// Returning null from "create" means no new view is made for the request.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

using DownloadReport = std::function<void(std::string payload_json)>;

// What one download has learnt by its end.
struct DownloadOutcome {
  // The name as WebKit suggested it, before cleaning or renumbering, so the page can recognise the
  // file it handed over.
  std::string suggested;
  // Empty means that no failure has been signalled; on_download_finished relies on this.
  std::string error;
};

// Creates the record on first use, since a download can fail before a destination is asked for.
// The download object owns it and deletes it through the destroy callback, so the reference must
// not outlive the download.
DownloadOutcome& outcome_of(WebKitDownload* download) {
  auto* outcome = static_cast<DownloadOutcome*>(g_object_get_data(G_OBJECT(download), "typestead-outcome"));
  if (!outcome) {
    outcome = new DownloadOutcome();
    g_object_set_data_full(G_OBJECT(download), "typestead-outcome", outcome,
                           [](gpointer data) { delete static_cast<DownloadOutcome*>(data); });
  }
  return *outcome;
}

// GLib returns null when no downloads folder is configured. That becomes an empty path, which
// on_decide_destination replaces with the home folder.
std::filesystem::path downloads_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return special ? special : "";
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  outcome_of(download).suggested = suggested ? suggested : "";
  const std::filesystem::path special = downloads_folder();
  std::filesystem::path folder = special.empty() ? std::filesystem::path(g_get_home_dir()) : special;
  // With an error code the call reports failure without throwing, which matters because this runs
  // inside a C signal callback.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Looks at the link itself rather than its target, so a dangling symbolic link also counts as a
  // taken name.
  auto exists = [](const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
  };
  // The name is cleaned before the search for a free one, so candidates are built from the cleaned
  // name and not from the page's raw suggestion.
  std::filesystem::path target = free_download_path(folder, safe_download_name(suggested ? suggested : ""), exists);
  // Should the name be taken between this check and the write, the download fails instead.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, target.c_str());
  return TRUE;
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer) {
  // The fallback text covers a missing error or message, so that on_download_finished still sees a
  // failure.
  outcome_of(download).error = error && error->message ? error->message : "the file could not be saved";
}

// "finished" comes after "failed" too; only a download that did not fail is saved.
void on_download_finished(WebKitDownload* download, gpointer report) {
  const DownloadOutcome& outcome = outcome_of(download);
  const char* destination = webkit_download_get_destination(download);
  std::string json = "{\"name\":" + json_string(outcome.suggested);
  // The destination is also checked because it is null when the download ended before one was set.
  if (outcome.error.empty() && destination) {
    const std::filesystem::path path(destination);
    // "file" is the name really used, which can differ from "name" after cleaning or when the
    // first choice was taken.
    json += ",\"saved\":true,\"path\":" + json_string(path.string()) + ",\"file\":" +
            json_string(path.filename().string()) + ",\"folder\":" +
            json_string(download_folder_label(path.parent_path(), downloads_folder(), g_get_home_dir()));
  } else {
    json += ",\"saved\":false,\"error\":" +
            json_string(outcome.error.empty() ? "the file could not be saved" : outcome.error);
  }
  (*static_cast<DownloadReport*>(report))(json + "}");
}

// Handlers are attached per download. The report pointer is only borrowed here: it belongs to the
// "download-started" connection, and disconnecting that connection deletes it.
void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer report) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), report);
}

// An inline document (about:blank, data:, blob:) can replace the page without a policy decision
// that tells main frame from frame; should one commit in the main frame, the app is shown again.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Only from the commit onwards does the view's address belong to the document that has replaced
  // the previous one.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (is_app_content(uri ? uri : "", mode_of(data))) return;
  // The copy into a string supplies the terminating null that the C call needs and a string_view
  // does not promise.
  const std::string start(mode_of(data) == ContentMode::development ? kDevServerPage : kStartPage);
  webkit_web_view_load_uri(view, start.c_str());
}

}  // namespace

// Needs to be called once per view; a second call would add a second set of handlers.
void keep_view_on_app_content(WebKitWebView* view, ContentMode mode) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), GINT_TO_POINTER(static_cast<int>(mode)));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), GINT_TO_POINTER(static_cast<int>(mode)));
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

void save_downloads_without_overwriting(WebKitNetworkSession* session,
                                        std::function<void(std::string payload_json)> report) {
  // A std::function does not fit in a gpointer, so it is moved to the heap. The closure's destroy
  // callback deletes it when the handler is disconnected or the session goes away.
  g_signal_connect_data(session, "download-started", G_CALLBACK(on_download_started),
                        new DownloadReport(std::move(report)),
                        [](gpointer data, GClosure*) { delete static_cast<DownloadReport*>(data); }, GConnectFlags{});
}

}  // namespace typestead
