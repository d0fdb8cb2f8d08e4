#pragma once
// When the display goes away (the X server ends at logout), GTK ends the process at once without
// returning from the run loop. This runs the shell's Exit path first, so the engine is not left
// running without its shell.

#include <functional>

namespace typestead {

// Call after GTK has opened the display; an empty function clears the hook. Does nothing on
// displays other than X11.
void on_display_loss(std::function<void()> before_exit);

}  // namespace typestead
