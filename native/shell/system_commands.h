// The five commands that reach the desktop outside the webview: screen capture and its
// permission, the permission's settings pane, opening links and opening Adobe host applications.
#pragma once

#include <string_view>

namespace typestead {

// The https-only rule of `open_external`: the trimmed link in the web form or the feedback mail
// form. Nothing is opened that this refuses.
bool is_openable_link(std::string_view trimmed_link);

// The feedback address the mail form must name (a deployment setting).
std::string_view feedback_mail_address();

}  // namespace typestead
