#pragma once
// Keeps the window on the app's own content: navigations elsewhere are refused (outside links
// go through `open_external`), new windows are refused, and a document that is not the app's
// (a blob: or data: file the page hands over) is saved as a download instead of replacing the UI.

#include <webkit/webkit.h>

#include <functional>
#include <string>

#include "shell/frame_policy.h"

namespace typestead {

void keep_view_on_app_content(WebKitWebView* view, ContentMode mode);

// Files the page hands over (a kit, a PNG, a recipe) are saved in the downloads folder under a
// free name, never over a file that is already there. Each outcome is reported as the JSON
// {"name": the suggested name, "saved": true, "path", "file", "folder"} or
// {"name", "saved": false, "error"}, so the page can say where a file went only once it is there.
void save_downloads_without_overwriting(WebKitNetworkSession* session,
                                        std::function<void(std::string payload_json)> report);

}  // namespace typestead
