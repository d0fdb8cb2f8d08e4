// Switching installed fonts on for the user's other applications, and off again after removal.
#pragma once

#include <string>

namespace typestead::platform {

struct FontActivation {
  enum class Status {
    registered,          // the system took the font
    already_registered,  // the system had it before this call
    cannot_address,      // the path cannot be named to the system's font service
    failed,              // refused, with the service's error domain and code
    failed_without_detail,
  };
  Status status = Status::failed_without_detail;
  std::string domain;
  long code = 0;
  std::string reason;  // with `failed`: the service's own account of the refusal, when it gives one
};

FontActivation activate_font_file(const std::string& path);

// The note for a font in `install_folder` that was not switched on (`failed` or
// `failed_without_detail`): what the user can run on this system to switch it on, and the font
// service's own reason when it gave one.
std::string activation_failure_note(const FontActivation& activation, const std::string& install_folder);

// Called after a font file was deleted so the system forgets it; errors are of no interest.
void forget_font_file(const std::string& path);

}  // namespace typestead::platform
