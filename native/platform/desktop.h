// Reaching the desktop: its default handlers for links, installed applications, the settings
// application, and whether the screen may be recorded.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace typestead::platform {

// Opens a link with the desktop's default handler for its scheme. Fails with the system's text.
std::expected<void, std::string> open_with_default_handler(const std::string& uri);

// Launches the installed application whose desktop id is `app_id` (without ".desktop").
// False when there is no such application or it could not be launched.
bool launch_application(std::string_view app_id);

// Opens the desktop settings where screen recording is allowed. Fails with the system's text.
std::expected<void, std::string> open_screen_recording_settings();

// Opens the settings where the user lets this app control other applications (macOS: Privacy &
// Security > Automation). Fails with words for the user where the system has no such settings.
std::expected<void, std::string> open_automation_settings();

// Whether this session lets the shell record the screen: an X11 display that can be opened, or
// on Wayland the desktop portal's screenshot interface.
bool screen_recording_allowed();

// The answer of a capture the session does not allow, starting "not-granted: ": why, and what the
// user can change on this system.
std::string screen_recording_refusal();

// Full Unicode lower-casing of UTF-8 text.
std::string lowercase(std::string_view text);

}  // namespace typestead::platform
