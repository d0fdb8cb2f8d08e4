// libFuzzer target over everything that reads untrusted font bytes: face counting, opening each
// face and reading its tables, cutting faces out of collections, and the table parsers on raw
// data. Any crash or sanitizer report is a bug; wrong answers are not this target's business.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fonts/face_extract.h"
#include "fonts/face_reader.h"
#include "fonts/font_id.h"

using namespace typestead::fonts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FaceReader reader;
  const Bytes bytes(data, size);

  const std::uint32_t count = face_count(bytes);
  // A collection may declare billions of faces; a handful covers every code path.
  const std::uint32_t tried = count < 8 ? count : 8;
  for (std::uint32_t index = 0; index <= tried; ++index) {
    reader.read_face(bytes, index);
    if (auto face = extract_face(bytes, index)) {
      // What we write must itself be readable.
      reader.read_face(*face, 0);
    }
    (void)collection_face_version(bytes, index);
  }

  // The table parsers also see the raw input as if it were a name, fvar or OS/2 table.
  const auto names = parse_name_table(bytes);
  for (std::uint16_t id : {1, 2, 4, 6, 256}) {
    (void)lookup_name(names, id);
    (void)lookup_axis_name(names, id);
  }
  (void)parse_fvar(bytes, names);
  (void)read_ratios(bytes, bytes, true);
  (void)parse_font_id(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
