/*
 * Puts a handler in front of Xlib's current I/O error handler, so that the caller's function runs
 * before the earlier handler is called.
 */
#include "platform/linux/host/display_loss.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace typestead {
namespace {

std::function<void()>* before_exit_hook = nullptr;
XIOErrorHandler gtk_handler = nullptr;

int on_io_error(Display* display) {
  if (before_exit_hook && *before_exit_hook) (*before_exit_hook)();
  // GTK's own handler reports the loss and ends the process.
  return gtk_handler ? gtk_handler(display) : 1;
}

}  // namespace

void on_display_loss(std::function<void()> before_exit) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return;
  static std::function<void()> hook;
  hook = std::move(before_exit);
  // Installed once: a second XSetIOErrorHandler would return on_io_error as the earlier handler,
  // which would then call itself without end.
  if (!before_exit_hook) {
    before_exit_hook = &hook;
    gtk_handler = XSetIOErrorHandler(on_io_error);
  }
}

}  // namespace typestead
