// Pieces of the screencapture tool: the screen as RGB pixels, the user's selection, JPEG output.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace typestead::capture {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row after row, three bytes per pixel
};

// The given part of the root window, with the pointer drawn in when `with_cursor`.
std::expected<RgbImage, std::string> grab_screen(Display* display, Rect area, bool with_cursor);

// Lets the user drag an area, or click a window when `window_mode` (space switches between the
// two, Escape backs out). Nothing when the user backed out.
std::expected<std::optional<Rect>, std::string> select_interactively(Display* display, bool window_mode);

// Asks the desktop portal for a screenshot (Wayland). Nothing when the user backed out.
std::expected<std::optional<RgbImage>, std::string> capture_through_portal(bool interactive);

// Writes a JPEG to a file that must not exist yet (never through a link left at that name).
std::expected<void, std::string> write_jpeg_exclusive(const std::string& path, const RgbImage& image);

}  // namespace typestead::capture
