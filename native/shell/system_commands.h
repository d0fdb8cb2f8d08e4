// The five commands that reach the desktop outside the webview: screen capture and its
// permission, the permission's settings pane, opening links and opening Adobe host applications.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace typestead {

// The https-only rule of `open_external`, applied to the trimmed link: a secure web link or a
// mail to the feedback address. Nothing is opened that this refuses.
bool is_openable_link(std::string_view trimmed_link);

// The feedback address the mail form must name (a deployment setting).
std::string_view feedback_mail_address();

// The arguments of the capture program for one `capture_screen` call.
std::vector<std::string> capture_arguments(std::string_view mode, std::optional<std::uint32_t> delay,
                                           const std::string& file);

// The desktop application ids tried, in order, for a lower-cased host name; empty when unknown.
std::span<const std::string_view> adobe_host_app_ids(std::string_view lowercased_host);

}  // namespace typestead
