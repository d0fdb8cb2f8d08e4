/*
 * Copies part of the root window out of the X server and repacks it as RGB rows. The pixel layout
 * comes from the image's own colour masks, so screens of different depths take the same path. The
 * pointer is blended in last, over pixels already converted.
 */
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <bit>

#include "capture_image.h"

namespace typestead::capture {
namespace {

// The 8-bit value of one colour channel given its mask.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  // Stretches the channel to 0..255: mask 0xF800 gives shift 11 and max 31, so a value of 16
  // becomes 16 * 255 / 31 = 131.
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long max = mask >> shift;
  return static_cast<std::uint8_t>(value * 255 / max);
}

// Draws the pointer image (premultiplied ARGB) over the capture.
void draw_cursor(Display* display, Rect area, RgbImage& image) {
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base)) return;
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) return;
  // The server reports where the hotspot is on the root window. With the hotspot at x 110, xhot 4
  // and area.x 100, the image starts at column 6 of the capture.
  const int left = cursor->x - cursor->xhot - area.x;
  const int top = cursor->y - cursor->yhot - area.y;
  for (int cy = 0; cy < cursor->height; ++cy) {
    for (int cx = 0; cx < cursor->width; ++cx) {
      const int x = left + cx, y = top + cy;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      const unsigned long argb = cursor->pixels[cy * cursor->width + cx];
      const unsigned alpha = (argb >> 24) & 0xFF;
      if (alpha == 0) continue;
      std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
      for (int c = 0; c < 3; ++c) {
        const unsigned source = (argb >> (16 - 8 * c)) & 0xFF;  // premultiplied
        // Only the background is scaled by the remaining opacity: source 64 with alpha 128 over
        // 200 gives 64 + 200 * 127 / 255 = 163.
        out[c] = static_cast<std::uint8_t>(source + out[c] * (255 - alpha) / 255);
      }
    }
  }
  XFree(cursor);
}

}  // namespace

std::expected<RgbImage, std::string> grab_screen(Display* display, Rect area, bool with_cursor) {
  // The area must lie wholly on the screen; otherwise the server raises a BadMatch error, which
  // goes to Xlib's error handler.
  XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                           static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return std::unexpected(std::string("the X server did not hand out the screen image"));

  RgbImage image{area.width, area.height, {}};
  image.pixels.resize(static_cast<std::size_t>(area.width) * area.height * 3);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * area.width + x) * 3];
      out[0] = channel(pixel, shot->red_mask);
      out[1] = channel(pixel, shot->green_mask);
      out[2] = channel(pixel, shot->blue_mask);
    }
  }
  XDestroyImage(shot);
  if (with_cursor) draw_cursor(display, area, image);
  return image;
}

}  // namespace typestead::capture
