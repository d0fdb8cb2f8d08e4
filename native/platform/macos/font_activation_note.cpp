// The activation note in the words of macOS, whose font service is Core Text and fontd. Built
// with the macOS platform layer; the Linux build has its own note beside fontconfig.
#include "platform/font_activation.h"

namespace typestead::platform {

std::string activation_failure_note(const FontActivation& activation, const std::string&) {
  std::string note =
      "The font is in your Fonts folder, but macOS has not switched it on: its font service is not taking "
      "new fonts. In Terminal, run  sudo atsutil databases -remove && sudo killall fontd  then wait a minute "
      "and reopen your apps.";
  if (activation.status == FontActivation::Status::failed) {
    note += " (macOS said: " + activation.domain + " " + std::to_string(activation.code) + ")";
  }
  return note;
}

}  // namespace typestead::platform
