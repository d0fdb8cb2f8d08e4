#pragma once
// Loading the bytes the page registers for a face: the whole file, or for a face of a collection a
// standalone file of that face alone.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace typestead::fonts {

// The whole file; the error is the system's message.
std::expected<std::vector<std::uint8_t>, std::string> read_whole_file(const std::string& path);

// Errors: "read failed: <system message>" or a face-extraction text.
std::expected<std::vector<std::uint8_t>, std::string> load_face_bytes(const std::string& font_id);

}  // namespace typestead::fonts
