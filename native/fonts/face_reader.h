#pragma once
// Reading what the library shows about one face: its names, variation axes and the x-height and
// cap-height ratios. FreeType opens the face (it decides which faces are usable); the tables are
// then read raw, so values come out as stored, never "repaired".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fonts/byte_reader.h"
#include "fonts/font_source.h"

namespace typestead::fonts {

struct AxisInfo {
  std::string tag;   // four characters, each byte taken as U+0000-U+00FF
  std::string name;  // may be empty
  float min = 0, max = 0, default_value = 0;
};

struct FaceSummary {
  std::string postscript_name, full_name, family, style;
  std::vector<AxisInfo> axes;
  std::optional<float> x_height_ratio, cap_height_ratio;
};

struct NameRecord {
  std::uint16_t platform_id, encoding_id, name_id;
  Bytes text;
};

// Records of a raw name table in stored order; records whose text lies outside the table are left out.
std::vector<NameRecord> parse_name_table(Bytes name_table);

// Language-blind choice: the first Unicode record that decodes wins, untrimmed; otherwise the
// first other record that is valid UTF-8, trimmed; otherwise "".
std::string lookup_name(const std::vector<NameRecord>& records, std::uint16_t name_id);

// Axis names come from Unicode records only.
std::string lookup_axis_name(const std::vector<NameRecord>& records, std::uint16_t name_id);

// Axes of a raw fvar table in stored order; min and max are widened to include the default.
std::vector<AxisInfo> parse_fvar(Bytes fvar_table, const std::vector<NameRecord>& names);

struct Ratios {
  std::optional<float> x_height, cap_height;
};
Ratios read_ratios(Bytes os2_table, Bytes head_table, bool has_os2);

// Opens faces with FreeType. One reader serves a whole scan; it is not thread-safe.
class FaceReader {
 public:
  FaceReader();
  ~FaceReader();
  FaceReader(const FaceReader&) = delete;
  FaceReader& operator=(const FaceReader&) = delete;

  // Nothing when the face cannot be opened (not an sfnt, out-of-range index, refused by FreeType).
  // FreeType reads the source by position: only the directories and tables it needs.
  std::optional<FaceSummary> read_face(FontSource& source, std::uint32_t face_index);
  std::optional<FaceSummary> read_face(Bytes data, std::uint32_t face_index);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

}  // namespace typestead::fonts
