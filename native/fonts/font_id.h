#pragma once
// A font id names one face: the file path, "#", and the face index in decimal. Paths may contain
// "#" themselves, so the id is split at the last one.
#include <cstdint>
#include <string>
#include <string_view>

namespace typestead::fonts {

struct FontId {
  std::string path;
  std::uint32_t face_index = 0;
};

// Never fails: an index part that is not an unsigned 32-bit decimal counts as face 0.
FontId parse_font_id(std::string_view id);

std::string make_font_id(std::string_view path, std::uint32_t face_index);

}  // namespace typestead::fonts
