// The capture refusal in the words of macOS, where screen recording is a permission the user gives
// each application. Built with the macOS platform layer; the Linux build words it beside its check.
#include "platform/desktop.h"

namespace typestead::platform {

std::string screen_recording_refusal() {
  return "not-granted: macOS has not given this copy of Typestead permission to record the screen.";
}

}  // namespace typestead::platform
