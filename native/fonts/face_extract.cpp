/*
 * Rebuilds one face of a collection as a font file of its own, in memory. extract_face finds the
 * face's table directory through directory_offset, checks every table range against the input,
 * lays out the new file, then copies the tables. The head adjustment comes last because it depends
 * on every other byte of the output.
 */
#include "fonts/face_extract.h"

#include <bit>
#include <cstring>

#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace {

constexpr std::uint32_t kTagHead = 0x68656164;  // "head"
// Once the adjustment is stored, the output's 32-bit words add up to this value, modulo 2^32.
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr std::uint64_t kCollectionHeaderSize = 12;
constexpr std::uint64_t kDirectoryHeaderSize = 12;
constexpr std::uint64_t kTableRecordSize = 16;
// The limit keeps the header and records within 12 + 16 * 64 = 1036 bytes, and the search fields
// within 16 bits.
constexpr std::uint16_t kMaxTables = 64;

struct TableRecord {
  std::uint32_t tag, checksum, offset, length;
};

// The tag comes from the file and may hold any bytes, so it is made valid UTF-8 before it goes
// into an error text.
std::string tag_text(std::uint32_t tag) {
  char raw[4];
  for (int i = 0; i < 4; ++i) raw[i] = static_cast<char>(tag >> (24 - 8 * i));
  return utf8_lossy(std::string_view(raw, 4));
}

// Offset of a face's table directory, read from the collection header.
std::expected<std::uint32_t, std::string> directory_offset(Bytes data, std::uint32_t face_index) {
  if (!is_collection(data)) return std::unexpected("not a TTC file");
  const std::uint32_t num_fonts = load_u32(data.data() + 8);
  if (face_index >= num_fonts) {
    return std::unexpected("face index " + std::to_string(face_index) + " out of range (collection has " +
                           std::to_string(num_fonts) + " faces)");
  }
  // The offsets follow the header, four bytes per face: face 2 is at 12 + 8 = 20. The sum is
  // 64-bit so that a huge index cannot wrap round to a small position.
  return read_u32(data, kCollectionHeaderSize + 4 * std::uint64_t{face_index});
}

}  // namespace

bool is_collection(Bytes data) {
  // Asking for the full 12 bytes lets callers read the face count at offset 8 without another size
  // check.
  return data.size() >= kCollectionHeaderSize && load_u32(data.data()) == kTagTtcf;
}

std::uint32_t face_count(Bytes data) {
  if (!is_collection(data)) return 1;
  const std::uint32_t num_fonts = load_u32(data.data() + 8);
  return num_fonts == 0 ? 1 : num_fonts;
}

std::expected<std::uint32_t, std::string> collection_face_version(Bytes data,
                                                                  std::uint32_t face_index) {
  const auto offset = directory_offset(data, face_index);
  if (!offset) return std::unexpected(offset.error());
  return read_u32(data, *offset);
}

std::expected<std::vector<std::uint8_t>, std::string> extract_face(Bytes data,
                                                                   std::uint32_t face_index) {
  const auto found = directory_offset(data, face_index);
  if (!found) return std::unexpected(found.error());
  const std::uint64_t dir = *found;
  if (!fits(data, dir, kDirectoryHeaderSize)) return std::unexpected("table directory beyond file end");

  const std::uint16_t num_tables = load_u16(data.data() + dir + 4);
  if (num_tables < 1 || num_tables > kMaxTables) {
    return std::unexpected("implausible numTables: " + std::to_string(num_tables));
  }
  if (!fits(data, dir + kDirectoryHeaderSize, kTableRecordSize * num_tables)) {
    return std::unexpected("table records beyond file end");
  }

  std::vector<TableRecord> records(num_tables);
  for (std::uint16_t k = 0; k < num_tables; ++k) {
    const std::uint8_t* r = data.data() + dir + kDirectoryHeaderSize + kTableRecordSize * k;
    records[k] = {load_u32(r), load_u32(r + 4), load_u32(r + 8), load_u32(r + 12)};
    // Table offsets count from the start of the collection, not from the face's directory.
    // Checking them all here is what allows the copy loop below to use them unchecked.
    if (!fits(data, records[k].offset, records[k].length)) {
      return std::unexpected("table " + tag_text(records[k].tag) + " extends beyond file");
    }
  }

  // New layout: header, records, then each table on a 4-byte boundary in record order.
  std::vector<std::uint32_t> new_offsets(num_tables);
  std::uint64_t end = kDirectoryHeaderSize + kTableRecordSize * num_tables;
  for (std::uint16_t k = 0; k < num_tables; ++k) {
    new_offsets[k] = static_cast<std::uint32_t>(end);
    // Rounds up to a multiple of four: length 5 takes 8 bytes and length 8 takes 8. The 64-bit sum
    // keeps a length near the 32-bit limit from wrapping.
    end += (std::uint64_t{records[k].length} + 3) & ~std::uint64_t{3};
    // Tested after each table, so the next offset always fits the 32-bit cast.
    if (end > UINT32_MAX) return std::unexpected("output too large");
  }

  // Zero filling supplies the padding between tables. The size is a multiple of four, because the
  // header, the records and each padded table are.
  std::vector<std::uint8_t> out(end, 0);
  // The search fields come from the largest power of two not above the table count. Ten tables
  // give power 8, search range 128, selector 3 and shift 160 - 128 = 32.
  const std::uint16_t power = std::bit_floor(num_tables);
  const std::uint16_t search_range = static_cast<std::uint16_t>(16 * power);
  std::memcpy(out.data(), data.data() + dir, 4);
  store_u16(out.data() + 4, num_tables);
  store_u16(out.data() + 6, search_range);
  store_u16(out.data() + 8, static_cast<std::uint16_t>(std::countr_zero(power)));
  store_u16(out.data() + 10, static_cast<std::uint16_t>(16 * num_tables - search_range));

  const TableRecord* head = nullptr;
  std::uint32_t head_offset = 0;
  for (std::uint16_t k = 0; k < num_tables; ++k) {
    std::uint8_t* r = out.data() + kDirectoryHeaderSize + kTableRecordSize * k;
    store_u32(r, records[k].tag);
    store_u32(r + 4, records[k].checksum);
    store_u32(r + 8, new_offsets[k]);
    store_u32(r + 12, records[k].length);
    if (records[k].length > 0) {
      std::memcpy(out.data() + new_offsets[k], data.data() + records[k].offset, records[k].length);
    }
    if (!head && records[k].tag == kTagHead) {
      head = &records[k];
      head_offset = new_offsets[k];
    }
  }

  if (head) {
    // The adjustment occupies bytes 8 to 11 of the table. A face with no head table skips this
    // step and is still returned.
    if (head->length < 12) return std::unexpected("head table truncated");
    std::uint8_t* adjustment = out.data() + head_offset + 8;
    // The copied value must be cleared before summing, or it would be counted in the new total.
    store_u32(adjustment, 0);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < out.size(); i += 4) sum += load_u32(out.data() + i);
    store_u32(adjustment, kChecksumMagic - sum);
  }
  return out;
}

}  // namespace typestead::fonts
