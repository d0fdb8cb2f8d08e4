/*
 * Splits a font id into path and face index and joins the two back; an id built here parses to the
 * same pair even when the path holds "#".
 */
#include "fonts/font_id.h"

#include <charconv>

namespace typestead::fonts {
namespace {

std::uint32_t parse_face_index(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return 0;
  std::uint32_t value = 0;
  // from_chars stops at the first character it cannot use, so the end check turns "3x" into face
  // 0; 4294967296 fails as out of range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace

FontId parse_font_id(std::string_view id) {
  const auto hash = id.rfind('#');
  if (hash == std::string_view::npos) return {std::string(id), 0};
  return {std::string(id.substr(0, hash)), parse_face_index(id.substr(hash + 1))};
}

std::string make_font_id(std::string_view path, std::uint32_t face_index) {
  std::string id(path);
  id += '#';
  id += std::to_string(face_index);
  return id;
}

}  // namespace typestead::fonts
