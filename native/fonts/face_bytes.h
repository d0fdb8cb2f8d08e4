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

// The whole file into the front of `buffer`, answering its length. The buffer only ever grows, so
// a loop over many files allocates (and zero-fills) only as much as the largest one needs.
std::expected<std::size_t, std::string> read_whole_file_into(const std::string& path, std::vector<std::uint8_t>& buffer);

// Errors: "not a font file: <path>", "read failed: <system message>" or a face-extraction text.
std::expected<std::vector<std::uint8_t>, std::string> load_face_bytes(const std::string& font_id);

}  // namespace typestead::fonts
