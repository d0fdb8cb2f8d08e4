/*
 * Runs the interactive selection directly on the root window, without a window of its own. Pointer
 * and keyboard are grabbed first, then a loop handles events until a click, a finished drag or
 * Escape ends it. The rubber band is drawn straight onto the screen, so each drawn band has to be
 * erased before the next one and before returning. The grab outlives the loop and is released on
 * every way out.
 */
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "capture_image.h"

namespace typestead::capture {
namespace {

// The pointer and keyboard belong to the selection until it ends.
class Grab {
 public:
  Grab(Display* display, Window root) : display_(display) {
    cursor_ = XCreateFontCursor(display, XC_crosshair);
    // Another client may hold the pointer for a moment (a menu closing); try for a second.
    for (int attempt = 0; attempt < 20; ++attempt) {
      pointer_ = XGrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, cursor_, CurrentTime) == GrabSuccess;
      if (pointer_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Tried only once the pointer is held, so a failed pointer grab leaves the keyboard alone.
    keyboard_ = pointer_ && XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  }
  ~Grab() {
    if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
    if (pointer_) XUngrabPointer(display_, CurrentTime);
    XFreeCursor(display_, cursor_);
    // Waits until the server has handled the ungrabs and any drawing queued before them, so the
    // band is off the screen before the caller captures it.
    XSync(display_, False);
  }
  bool held() const { return pointer_ && keyboard_; }

 private:
  Display* display_;
  Cursor cursor_;
  bool pointer_ = false;
  bool keyboard_ = false;
};

// Accepts the corners in either order: a drag from (300, 200) to (100, 250) gives x 100, y 200,
// width 200, height 50.
Rect normalised(int x0, int y0, int x1, int y1) {
  return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// The top-level window under the pointer, as an area of the root window.
Rect window_under_pointer(Display* display, Window root) {
  Window root_return, child;
  int root_x, root_y, win_x, win_y;
  unsigned mask;
  XQueryPointer(display, root, &root_return, &child, &root_x, &root_y, &win_x, &win_y, &mask);
  XWindowAttributes attributes{};
  // With no child under the pointer, or one whose attributes cannot be read, the whole screen is
  // the answer.
  if (child == None || !XGetWindowAttributes(display, child, &attributes)) {
    XGetWindowAttributes(display, root, &attributes);
    return Rect{0, 0, attributes.width, attributes.height};
  }
  // X counts the border outside width and height, while x and y already name the outer corner:
  // width 800 with border 2 becomes 804.
  const int border = attributes.border_width;
  return Rect{attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border};
}

}  // namespace

std::expected<std::optional<Rect>, std::string> select_interactively(Display* display, bool window_mode) {
  const Window root = DefaultRootWindow(display);
  Grab grab(display, root);
  if (!grab.held()) return std::unexpected(std::string("another program holds the pointer or keyboard"));

  // The rubber band is drawn with XOR so that drawing it twice erases it.
  XGCValues values{};
  values.function = GXxor;
  values.foreground = WhitePixel(display, DefaultScreen(display)) ^ BlackPixel(display, DefaultScreen(display));
  // Without this the band would be clipped wherever a window covers the root.
  values.subwindow_mode = IncludeInferiors;
  values.line_width = 1;
  GC gc = XCreateGC(display, root, GCFunction | GCForeground | GCSubwindowMode | GCLineWidth, &values);
  // The rectangle now visible on the screen, empty when none is. Erasing needs exactly the same
  // rectangle that was drawn.
  std::optional<Rect> band;
  auto toggle_band = [&](const Rect& r) {
    XDrawRectangle(display, root, gc, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
  };

  bool dragging = false;
  int start_x = 0, start_y = 0;
  std::optional<Rect> result;
  bool done = false;
  while (!done) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Escape) done = true;
        // Ignored during a drag, so that the release still finishes the selection the press began.
        if (key == XK_space && !dragging) window_mode = !window_mode;
        break;
      }
      case ButtonPress:
        if (event.xbutton.button != Button1) break;
        if (window_mode) {
          result = window_under_pointer(display, root);
          done = true;
        } else {
          dragging = true;
          start_x = event.xbutton.x_root;
          start_y = event.xbutton.y_root;
        }
        break;
      case MotionNotify:
        if (!dragging) break;
        if (band) toggle_band(*band);
        band = normalised(start_x, start_y, event.xmotion.x_root, event.xmotion.y_root);
        toggle_band(*band);
        break;
      case ButtonRelease:
        if (!dragging || event.xbutton.button != Button1) break;
        if (band) toggle_band(*band);
        band.reset();
        {
          // Uses the release position itself, which may differ from the last band drawn.
          const Rect area = normalised(start_x, start_y, event.xbutton.x_root, event.xbutton.y_root);
          // A click without a drag selects nothing.
          if (area.width > 1 && area.height > 1) result = area;
        }
        done = true;
        break;
      default:
        break;
    }
  }
  // Reached with a band only when Escape interrupts a drag; result is then still empty.
  if (band) toggle_band(*band);
  XFreeGC(display, gc);
  return result;
}

}  // namespace typestead::capture
