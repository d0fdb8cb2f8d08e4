/*
 * Summarises one face for the library. read_face checks the first bytes, lets FreeType open the
 * face through stream callbacks over the caller's source, and copies four raw tables out of it.
 * The parsers then work on those bytes alone, without FreeType. Name records are views into the
 * name table's bytes, so that table has to outlive them.
 */
#include "fonts/face_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <string_view>

#include "fonts/face_extract.h"
#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace {

constexpr std::uint32_t kVersionTrueType = 0x00010000;
constexpr std::uint32_t kVersionApple = 0x74727565;  // "true"
// What decides how a file is opened: an sfnt version, or a collection's tag, version and face count.
constexpr std::size_t kHeaderSize = 12;

bool is_unicode_record(const NameRecord& r) {
  // Platform 3 counts only with encodings 0 and 1. A record with another encoding there, such as
  // 10, is left to lookup_name's second pass, which tries it as UTF-8.
  return r.platform_id == 0 || (r.platform_id == 3 && (r.encoding_id == 0 || r.encoding_id == 1));
}

std::optional<std::string> first_unicode(const std::vector<NameRecord>& records,
                                         std::uint16_t name_id) {
  for (const NameRecord& r : records) {
    if (r.name_id != name_id || r.platform_id > 4 || !is_unicode_record(r)) continue;
    // A record that does not decode is passed over, so a later one with the same id can still
    // supply the name.
    if (auto text = decode_utf16be(r.text)) return text;
  }
  return std::nullopt;
}

float fixed_to_float(std::uint32_t raw) {
  // The raw value is signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF0000 gives -1. The
  // division is done in double and rounded once to float.
  return static_cast<float>(static_cast<std::int32_t>(raw) / 65536.0);
}

std::vector<std::uint8_t> load_table(FT_Face face, FT_ULong tag, bool& present) {
  FT_ULong length = 0;
  // With a null buffer and zero length FreeType only reports the table's size. An empty table
  // therefore counts as present, while one that fails to load below counts as absent.
  present = FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0;
  std::vector<std::uint8_t> table;
  if (!present || length == 0) return table;
  table.resize(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) {
    present = false;
    table.clear();
  }
  return table;
}

// FreeType's stream over a FontSource. A read of zero bytes is a seek: zero means it succeeded.
unsigned long read_stream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  // FreeType compares the returned count with the one it asked for, so a short read makes its
  // operation fail.
  return static_cast<FontSource*>(stream->descriptor.pointer)->read(offset, buffer, count);
}

void close_stream(FT_Stream) {}  // the source belongs to the caller

}  // namespace

std::vector<NameRecord> parse_name_table(Bytes table) {
  std::vector<NameRecord> records;
  if (table.size() < 6) return records;
  const std::uint16_t count = load_u16(table.data() + 2);
  const std::uint16_t string_offset = load_u16(table.data() + 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = 6 + 12 * std::uint64_t{i};
    // Records lie one after another, so once one runs past the end the later ones do too. Text
    // outside the table, below, costs only its own record.
    if (!fits(table, at, 12)) break;
    const std::uint8_t* r = table.data() + at;
    // Both parts are 16-bit, and their sum can pass 65535, so it is kept in 64 bits for the range
    // check.
    const std::uint64_t start = std::uint64_t{string_offset} + load_u16(r + 10);
    const std::uint16_t length = load_u16(r + 8);
    if (!fits(table, start, length)) continue;
    records.push_back({load_u16(r), load_u16(r + 2), load_u16(r + 6), table.subspan(start, length)});
  }
  return records;
}

std::string lookup_name(const std::vector<NameRecord>& records, std::uint16_t name_id) {
  if (auto unicode = first_unicode(records, name_id)) return *unicode;
  for (const NameRecord& r : records) {
    if (r.name_id != name_id || r.platform_id > 4 || is_unicode_record(r)) continue;
    const std::string_view raw(reinterpret_cast<const char*>(r.text.data()), r.text.size());
    if (is_valid_utf8(raw)) return trim_unicode_whitespace(raw);
  }
  return {};
}

std::string lookup_axis_name(const std::vector<NameRecord>& records, std::uint16_t name_id) {
  return first_unicode(records, name_id).value_or(std::string{});
}

std::vector<AxisInfo> parse_fvar(Bytes table, const std::vector<NameRecord>& names) {
  std::vector<AxisInfo> axes;
  if (table.size() < 16) return axes;
  const std::uint16_t axes_offset = load_u16(table.data() + 4);
  const std::uint16_t axis_count = load_u16(table.data() + 8);
  const std::uint16_t axis_size = load_u16(table.data() + 10);
  // Each axis is read as 20 bytes, but the step is the size the table declares. With axes at 16
  // and a size of 24, the third axis starts at 16 + 48 = 64. A smaller size would make records
  // overlap.
  if (axis_size < 20) return axes;
  for (std::uint32_t i = 0; i < axis_count; ++i) {
    const std::uint64_t at = axes_offset + std::uint64_t{axis_size} * i;
    if (!fits(table, at, 20)) break;
    const std::uint8_t* r = table.data() + at;
    const float min = fixed_to_float(load_u32(r + 4));
    const float def = fixed_to_float(load_u32(r + 8));
    const float max = fixed_to_float(load_u32(r + 12));
    // A stored minimum of 100 with a default of 80 is reported as 80, so the default always lies
    // within the range.
    axes.push_back({latin1_to_utf8(table.subspan(at, 4)), lookup_axis_name(names, load_u16(r + 18)),
                    std::min(min, def), std::max(max, def), def});
  }
  return axes;
}

Ratios read_ratios(Bytes os2, Bytes head, bool has_os2) {
  if (!has_os2 || head.size() < 20) return {};
  const std::uint16_t units_per_em = load_u16(head.data() + 18);
  // The two heights exist from version 2 of the OS/2 table on; in older tables these positions are
  // not read. Zero units per em would divide by zero.
  if (units_per_em == 0 || os2.size() < 2 || load_u16(os2.data()) < 2) return {};
  const auto ratio = [&](std::size_t at) -> std::optional<float> {
    // Each height is checked separately: a table of 88 bytes yields the x-height at 86 but no cap
    // height at 88.
    if (os2.size() < at + 2) return std::nullopt;
    const auto value = static_cast<std::int16_t>(load_u16(os2.data() + at));
    const float r = static_cast<float>(value) / static_cast<float>(units_per_em);
    // Zero or negative heights give no ratio. A height of 500 at 1000 units per em gives 0.5.
    if (r > 0) return r;
    return std::nullopt;
  };
  return {ratio(86), ratio(88)};
}

struct FaceReader::Library {
  FT_Library ft = nullptr;
};

FaceReader::FaceReader() : library_(std::make_unique<Library>()) {
  // If FreeType cannot start, the reader still exists, but read_face answers nothing for every
  // face.
  if (FT_Init_FreeType(&library_->ft) != 0) library_->ft = nullptr;
}

FaceReader::~FaceReader() {
  if (library_->ft) FT_Done_FreeType(library_->ft);
}

std::optional<FaceSummary> FaceReader::read_face(Bytes data, std::uint32_t face_index) {
  MemorySource source(data);
  return read_face(source, face_index);
}

std::optional<FaceSummary> FaceReader::read_face(FontSource& source, std::uint32_t face_index) {
  std::uint8_t header[kHeaderSize] = {};
  // The span covers only the bytes that were read, so the checks below see a short file as short.
  // A collection tag with fewer than 12 bytes falls through to the version check and is refused.
  const Bytes head(header, source.read(0, header, sizeof header));
  if (!library_->ft || head.size() < 4) return std::nullopt;
  if (!is_collection(head)) {
    const std::uint32_t version = load_u32(head.data());
    if (face_index != 0 ||
        (version != kVersionTrueType && version != kTagOtto && version != kVersionApple)) {
      return std::nullopt;
    }
  }
  // FreeType packs named-instance numbers into the high bits of the index; plain faces only.
  if (face_index > 0xFFFF) return std::nullopt;

  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(source.size());
  stream.descriptor.pointer = &source;
  stream.read = read_stream;
  stream.close = close_stream;
  FT_Open_Args open{};
  open.flags = FT_OPEN_STREAM;
  open.stream = &stream;
  FT_Face face = nullptr;
  if (FT_Open_Face(library_->ft, &open, static_cast<FT_Long>(face_index), &face) != 0) return std::nullopt;
  // Declared after the stream, so the face is closed first on every return. Closing it may still
  // use the stream record and the source.
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owned(face, &FT_Done_Face);
  if (!FT_IS_SFNT(face)) return std::nullopt;

  bool has_name = false, has_fvar = false, has_os2 = false, has_head = false;
  const auto name_table = load_table(face, TTAG_name, has_name);
  const auto fvar_table = load_table(face, TTAG_fvar, has_fvar);
  const auto os2_table = load_table(face, TTAG_OS2, has_os2);
  const auto head_table = load_table(face, TTAG_head, has_head);

  // These records point into name_table, which stays alive until the summary has copied its
  // strings.
  const std::vector<NameRecord> names = parse_name_table(name_table);
  const Ratios ratios = read_ratios(os2_table, head_table, has_os2);
  return FaceSummary{
      .postscript_name = lookup_name(names, 6),
      .full_name = lookup_name(names, 4),
      .family = lookup_name(names, 1),
      .style = lookup_name(names, 2),
      .axes = parse_fvar(fvar_table, names),
      .x_height_ratio = ratios.x_height,
      .cap_height_ratio = ratios.cap_height,
  };
}

}  // namespace typestead::fonts
