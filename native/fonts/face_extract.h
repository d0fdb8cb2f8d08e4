#pragma once
// Cutting one face out of a TrueType/OpenType collection into a standalone font file, so the page
// and the installer can handle it like any single font.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "fonts/byte_reader.h"

namespace typestead::fonts {

// Number of faces the file declares: numFonts of a collection (0 counts as 1), else 1.
std::uint32_t face_count(Bytes data);

// True when the data starts with the collection tag "ttcf".
bool is_collection(Bytes data);

// The 4-byte sfnt version of face `face_index` of a collection ("OTTO" for CFF-flavoured faces).
std::expected<std::uint32_t, std::string> collection_face_version(Bytes data,
                                                                  std::uint32_t face_index);

// A standalone sfnt holding the tables of one face of a collection, with a fresh table directory
// and head.checkSumAdjustment recomputed. Table checksums are copied as stored.
std::expected<std::vector<std::uint8_t>, std::string> extract_face(Bytes data,
                                                                   std::uint32_t face_index);

inline constexpr std::uint32_t kTagTtcf = 0x74746366;  // "ttcf"
inline constexpr std::uint32_t kTagOtto = 0x4F54544F;  // "OTTO"

}  // namespace typestead::fonts
