#pragma once
// The font library: every face under the font roots, described for the page. Nothing is cached;
// each scan walks everything again, reading of each file only the directories and tables a record
// needs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fonts/byte_reader.h"
#include "fonts/face_reader.h"
#include "fonts/font_roots.h"

namespace typestead::fonts {

struct FontRecord {
  std::string id;
  std::string postscript_name, full_name, family, style;
  std::string path;
  std::uint32_t face_index = 0;
  std::string source;
  std::string format;  // "ttc", "otf" or "ttf"
  std::vector<AxisInfo> axes;
  std::optional<float> x_height_ratio, cap_height_ratio;
};

struct DirectoryEntry {
  std::string path;
  std::string source;
  bool exists = false;
};

// The lower-cased extension when the file name is one the scan opens ("ttf", "otf", "ttc", "otc").
std::optional<std::string> font_extension(const std::string& file_name);

// "ttc" and "otf" are reported as such; everything else (including "otc") as "ttf".
std::string format_for_extension(const std::string& lowercase_extension);

// Records for every face of one file that opens and has a PostScript name, full name or family.
std::vector<FontRecord> records_for_file(FaceReader& reader, FontSource& file, const std::string& path_text,
                                         const std::string& source, const std::string& format);

// Byte-order sort by id, stable, then drops each record whose id equals its predecessor's.
void sort_and_deduplicate(std::vector<FontRecord>& records);

// Every face under the roots (links below a root are not followed), handed to `each` one at a time
// in id order, so that a scan never holds the whole library: the font files are listed and sorted
// first (a file found under two roots counts once, under the first root), then read one by one.
// `each` answers false to stop the scan.
void for_each_font_record(const std::vector<FontRoot>& roots, const std::function<bool(FontRecord&&)>& each);

// The same records, collected.
std::vector<FontRecord> scan_font_roots(const std::vector<FontRoot>& roots);

std::vector<DirectoryEntry> directory_summary(const std::vector<FontRoot>& roots);

}  // namespace typestead::fonts
