// The font file reader: bounded reads, font ids, face counting, name choice, axes, ratios and
// cutting faces out of collections.
#include <gtest/gtest.h>

#include <cmath>

#include "font_test_support.h"
#include "fonts/byte_reader.h"
#include "fonts/face_bytes.h"
#include "fonts/face_extract.h"
#include "fonts/face_reader.h"
#include "fonts/font_id.h"

namespace typestead::fonts {
namespace {

using namespace testing;

// A head table with recognisable bytes; checkSumAdjustment (bytes 8-11) starts non-zero so the
// test sees it rewritten.
ByteVector head_table() {
  // 54 bytes is the full length of a head table.
  ByteVector head(54, 0);
  // The cast keeps the low eight bits: the last byte, 53 * 7 + 1 = 372, is stored as 116. Bytes 8
  // to 11 become 57, 64, 71 and 78.
  for (std::size_t i = 0; i < head.size(); ++i) head[i] = static_cast<std::uint8_t>(i * 7 + 1);
  head[18] = 0x04;  // unitsPerEm 1024
  head[19] = 0x00;
  return head;
}

// The lengths 13, 6, 54, 1 and 32 cover each remainder modulo 4 except 3, so padding of 3, 2, 2, 3
// and 0 bytes is exercised. Tags are in ascending byte order, as a font directory needs them. The
// checksums are markers, not real sums, so a recomputed one would show.
std::vector<TableSpec> five_tables() {
  return {
      {"OS/2", ByteVector(13, 0x22), 0x11111111},
      {"cmap", ByteVector(6, 0x33), 0xDEADBEEF},  // deliberately wrong: must be copied, not fixed
      {"head", head_table(), 0x22222222},
      {"name", ByteVector(1, 0x44), 0x33333333},
      {"post", ByteVector(32, 0x55), 0x44444444},
  };
}

// Adds big-endian 32-bit words and lets the sum wrap at 2^32. Up to three bytes at the end would
// be left out, so a caller first checks that the size is a multiple of four.
std::uint32_t whole_file_sum(const ByteVector& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 4 <= data.size(); i += 4) sum += get_u32(data, i);
  return sum;
}

TEST(ByteReader, ReadsBigEndianInsideAndNamesTheOffsetOutside) {
  const ByteVector data{0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(read_u16(data, 0).value(), 0x1234);
  EXPECT_EQ(read_u16(data, 3).value(), 0x789A);
  // Offset 1 is the last one from which four of the five bytes can be read, and unaligned reads
  // are allowed.
  EXPECT_EQ(read_u32(data, 1).value(), 0x3456789Au);
  EXPECT_EQ(read_u16(data, 4).error(), "u16 read at 4 out of range");
  EXPECT_EQ(read_u32(data, 2).error(), "u32 read at 2 out of range");
  // Adding 4 to this offset wraps round to 2, which would look as if it lay inside the five bytes.
  // The check therefore can't be a plain offset + 4 <= size.
  EXPECT_EQ(read_u32(data, SIZE_MAX - 1).error(), "u32 read at " + std::to_string(SIZE_MAX - 1) + " out of range");
  EXPECT_EQ(read_u16(ByteVector{}, 0).error(), "u16 read at 0 out of range");
}

TEST(FontId, SplitsAtTheLastHashAndReadsAnUnsignedIndex) {
  struct Case {
    std::string id, path;
    std::uint32_t index;
  };
  // Whatever follows the last hash is cut from the path, even when it is no number. The index
  // falls back to 0 for text, a minus sign, an empty suffix, trailing space or a value past 32
  // bits; 4294967295 is the largest accepted. A leading plus is allowed.
  const std::vector<Case> cases{
      {"/Users/a/Fonts/Grotesk #2.ttc#1", "/Users/a/Fonts/Grotesk #2.ttc", 1},
      {"/f/Sans.ttf#0", "/f/Sans.ttf", 0},
      {"/f/Sans.ttc#abc", "/f/Sans.ttc", 0},
      {"/f/Sans.ttc#-1", "/f/Sans.ttc", 0},
      {"/f/Sans.ttc#+7", "/f/Sans.ttc", 7},
      {"/f/Sans.ttc#", "/f/Sans.ttc", 0},
      {"/f/Sans.ttc#4294967295", "/f/Sans.ttc", 4294967295u},
      {"/f/Sans.ttc#4294967296", "/f/Sans.ttc", 0},
      {"/f/Sans.ttc#2 ", "/f/Sans.ttc", 0},
      {"/f/no-hash.ttf", "/f/no-hash.ttf", 0},
  };
  for (const Case& c : cases) {
    const FontId id = parse_font_id(c.id);
    EXPECT_EQ(id.path, c.path) << c.id;
    EXPECT_EQ(id.face_index, c.index) << c.id;
  }
  // The hash in the path is not escaped. The id still reads back correctly because parsing splits
  // at the last one.
  EXPECT_EQ(make_font_id("/a#b.ttc", 3), "/a#b.ttc#3");
}

// The count is the big-endian number in bytes 8 to 11 and is used just behind a "ttcf" tag: the
// plain font has 9 there and still counts as one face. A count of 0, a header too short to hold it
// and an empty file also answer 1.
TEST(FaceCount, ReadsNumFontsOfCollectionsOnly) {
  ByteVector three{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3};
  ByteVector zero{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0};
  ByteVector eight_bytes{'t', 't', 'c', 'f', 0, 1, 0, 0};
  ByteVector plain{0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 9};
  EXPECT_EQ(face_count(three), 3u);
  EXPECT_EQ(face_count(zero), 1u);
  EXPECT_EQ(face_count(eight_bytes), 1u);
  EXPECT_EQ(face_count(plain), 1u);
  EXPECT_EQ(face_count(ByteVector{}), 1u);
}

TEST(ExtractFace, FailsWithTheTextForEachKindOfDamage) {
  // The damage below relies on this layout: 12 header bytes and one 4-byte offset put the face's
  // directory at 16. Its table count is at 16 + 4, its first table record at 16 + 12, and that
  // record's length field 12 bytes further on.
  const ByteVector one_table_face = build_collection({{0x00010000, {{"head", head_table()}}}});

  ByteVector sixty_five = build_collection({{0x00010000, {{"head", head_table()}}}});
  sixty_five[16 + 4] = 0;
  sixty_five[16 + 5] = 65;
  ByteVector no_tables = sixty_five;
  // The copy already has the high byte of the count cleared, so clearing the low byte makes it 0.
  no_tables[16 + 5] = 0;

  ByteVector records_cut = one_table_face;  // claims 3 tables; only one record follows
  records_cut[16 + 5] = 3;
  // Keeps the header, the directory, one full record and 8 bytes of a second, 52 bytes in all,
  // while three records would need 76.
  records_cut.resize(16 + 12 + 16 + 8);

  ByteVector table_past_end = one_table_face;  // the table's length reaches past the file
  // Sets the top byte of the big-endian length, which adds 16777216 to it.
  table_past_end[16 + 12 + 12] = 0x01;

  // The literal is split because "d" is a hex digit and would otherwise be read as part of the
  // escape. The length is damaged as well, since the error about the table is what brings the tag
  // into the text, with the bad byte replaced by U+FFFD.
  ByteVector bad_tag = build_collection({{0x00010000, {{"he\xFF" "d", ByteVector(8, 0)}}}});
  bad_tag[16 + 12 + 12] = 0x01;

  // checkSumAdjustment ends at byte 12, so a head of 11 bytes has no room for the value that
  // extraction writes.
  const ByteVector short_head = build_collection({{0x00010000, {{"head", ByteVector(11, 1)}}}});

  // The file ends after the first of three offsets. The one for face 2 would start at 12 + 2 * 4 =
  // 20, the position named in the error.
  ByteVector three_faces_cut{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 16};
  // The offset points to 16, where 4 of the 12 directory bytes are left.
  ByteVector directory_cut{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16, 0, 1, 0, 0};

  struct Case {
    const char* why;
    ByteVector data;
    std::uint32_t index;
    std::string error;
  };
  const std::vector<Case> cases{
      {"8-byte ttcf file", {'t', 't', 'c', 'f', 0, 1, 0, 0}, 0, "not a TTC file"},
      {"plain font", build_face(0x00010000, {{"head", head_table()}}), 0, "not a TTC file"},
      {"index past numFonts", one_table_face, 1, "face index 1 out of range (collection has 1 faces)"},
      {"offsets cut after the first", three_faces_cut, 2, "u32 read at 20 out of range"},
      {"directory cut", directory_cut, 0, "table directory beyond file end"},
      {"65 tables", sixty_five, 0, "implausible numTables: 65"},
      {"0 tables", no_tables, 0, "implausible numTables: 0"},
      {"records cut", records_cut, 0, "table records beyond file end"},
      {"table past end", table_past_end, 0, "table head extends beyond file"},
      {"tag not UTF-8", bad_tag, 0, "table he\xEF\xBF\xBD" "d extends beyond file"},
      {"head shorter than 12", short_head, 0, "head table truncated"},
  };
  for (const Case& c : cases) {
    const auto result = extract_face(c.data, c.index);
    ASSERT_FALSE(result.has_value()) << c.why;
    EXPECT_EQ(result.error(), c.error) << c.why;
  }
}

TEST(ExtractFace, WritesAStandaloneFaceWithFreshDirectoryAndChecksum) {
  const auto tables = five_tables();
  // Face 1 is the one wanted; face 0 sits in front so every offset has to move.
  const ByteVector collection =
      build_collection({{0x00010000, {{"head", head_table()}}}, {0x4F54544F, tables}});
  const auto extracted = extract_face(collection, 1);
  ASSERT_TRUE(extracted.has_value()) << extracted.error();
  const ByteVector& out = *extracted;

  EXPECT_EQ(get_u32(out, 0), 0x4F54544Fu);  // the face's own sfnt version
  EXPECT_EQ(get_u16(out, 4), 5);
  // The largest power of two not above 5 tables is 4. That gives 4 * 16 = 64 here, log2(4) = 2 for
  // entrySelector and 5 * 16 - 64 = 16 for rangeShift.
  EXPECT_EQ(get_u16(out, 6), 64);  // searchRange
  EXPECT_EQ(get_u16(out, 8), 2);   // entrySelector
  EXPECT_EQ(get_u16(out, 10), 16);  // rangeShift
  EXPECT_EQ(out.size() % 4, 0u);
  // OpenType sets checkSumAdjustment so that the words of the whole file add up to this constant.
  // The sum covers all bytes because the size was just found to be a multiple of four.
  EXPECT_EQ(whole_file_sum(out), 0xB1B0AFBAu);

  // Table data starts after the directory at 92. With padding the tables then lie at 92, 108, 116,
  // 172 and 176, and the file ends at 208.
  std::uint32_t expected_offset = 12 + 16 * 5;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    const std::size_t record = 12 + 16 * k;
    SCOPED_TRACE(tables[k].tag);
    EXPECT_EQ(get_u32(out, record), tag_value(tables[k].tag));
    // The stored checksums are carried over, wrong ones included; just the adjustment inside head
    // is fresh.
    EXPECT_EQ(get_u32(out, record + 4), tables[k].checksum);
    EXPECT_EQ(get_u32(out, record + 8), expected_offset);
    EXPECT_EQ(get_u32(out, record + 12), tables[k].data.size());
    ByteVector copied(out.begin() + expected_offset, out.begin() + expected_offset + tables[k].data.size());
    // Extraction rewrites bytes 8 to 11 of head, so they are blanked on both sides and the other
    // 50 bytes must match.
    if (tables[k].tag == "head") {
      copied[8] = copied[9] = copied[10] = copied[11] = 0;
      ByteVector original = tables[k].data;
      original[8] = original[9] = original[10] = original[11] = 0;
      EXPECT_EQ(copied, original);
    } else {
      EXPECT_EQ(copied, tables[k].data);
    }
    // Rounds up to a multiple of four: 13 + 3 = 16 stays 16, while 32 + 3 = 35 drops back to 32.
    const std::uint32_t padded = (static_cast<std::uint32_t>(tables[k].data.size()) + 3) & ~3u;
    for (std::uint32_t pad = static_cast<std::uint32_t>(tables[k].data.size()); pad < padded; ++pad) {
      EXPECT_EQ(out[expected_offset + pad], 0) << "padding byte " << pad;
    }
    expected_offset += padded;
  }
  // Nothing may follow the last table's padding.
  EXPECT_EQ(out.size(), expected_offset);
}

// Without head there is no field to hold an adjustment, so the face is written without one instead
// of being refused. The data starts at 12 + 16 = 28.
TEST(ExtractFace, LeavesAFaceWithoutHeadUnadjusted) {
  const ByteVector collection = build_collection({{0x00010000, {{"cmap", ByteVector(8, 9)}}}});
  const auto out = extract_face(collection, 0);
  ASSERT_TRUE(out.has_value()) << out.error();
  EXPECT_EQ(out->size(), 12u + 16 + 8);
  EXPECT_EQ(ByteVector(out->begin() + 28, out->end()), ByteVector(8, 9));
}

TEST(ExtractFace, FaceOfARealCollectionIsAcceptedByOtsAndFontTools) {
  TempDir dir;
  const ByteVector collection = read_bytes(fixture_fonts() / "Mixed.ttc");
  // Face 0 has TrueType outlines and face 2 CFF ones, so both flavours go through the outside
  // checkers.
  for (std::uint32_t index : {0u, 2u}) {
    const auto face = extract_face(collection, index);
    ASSERT_TRUE(face.has_value()) << face.error();
    const fs::path file = dir / ("face" + std::to_string(index) + ".bin");
    write_bytes(file, *face);
    EXPECT_EQ(ots_complaints(file), "") << "face " << index;
    // With checkChecksums=2 fontTools raises an error on a wrong table checksum instead of
    // warning, which shows up as a non-zero exit status. The script prints the family and whether
    // the face has a CFF table.
    const auto names = run_shell(shell_quote(python_with_fonttools()) +
                                 " -c 'import sys; from fontTools.ttLib import TTFont; "
                                 "f = TTFont(sys.argv[1], checkChecksums=2); print(f[\"name\"].getDebugName(1), \"CFF \" in f)' " +
                                 shell_quote(file.string()));
    EXPECT_EQ(names.status, 0) << names.output;
    EXPECT_EQ(names.output, index == 0 ? "Fixture Sans False\n" : "Fixture Serif True\n");
  }
}

TEST(NameLookup, PrefersTheFirstUnicodeRecordAndFallsBackToTrimmedUtf8) {
  struct Case {
    const char* why;
    std::vector<NameSpec> records;
    std::string expected;
  };
  // Each record is platform, encoding, name id and bytes. A usable Unicode record wins over a
  // fallback wherever it stands and is returned as stored. Without one, the first fallback record
  // that is valid UTF-8 is taken and trimmed: in the "Iso" case the record with 0xFF is passed
  // over and "Later" comes too late.
  const std::vector<Case> cases{
      {"Mac Roman only: trimmed", {{1, 0, 1, ascii("  Grotesk  ")}}, "Grotesk"},
      {"Windows Unicode wins even when later, untrimmed",
       {{1, 0, 1, ascii("  Grotesk  ")}, {3, 1, 1, utf16be(u" Grotesk Uni ")}},
       " Grotesk Uni "},
      {"Unicode platform 0, any encoding", {{0, 4, 1, utf16be(u"Zero")}}, "Zero"},
      {"Windows symbol encoding counts as Unicode", {{3, 0, 1, utf16be(u"Symbol")}}, "Symbol"},
      {"Windows other encoding is only a fallback", {{3, 10, 1, ascii("Wide")}}, "Wide"},
      {"unpaired surrogate passed over",
       {{3, 1, 1, utf16be(u"\xD800" "A")}, {3, 1, 1, utf16be(u"Second")}},
       "Second"},
      {"odd trailing byte ignored", {{3, 1, 1, {0, 'O', 0, 'k', 0}}}, "Ok"},
      {"first valid UTF-8 fallback is kept",
       {{1, 0, 1, {0xFF, 'x'}}, {2, 0, 1, ascii("\tIso\n")}, {1, 0, 1, ascii("Later")}},
       "Iso"},
      {"no-break space is Unicode white space", {{1, 0, 1, ascii("\xC2\xA0Nbsp\xE3\x80\x80")}}, "Nbsp"},
      {"platform 5 skipped", {{5, 1, 1, utf16be(u"Five")}}, ""},
      {"other name id ignored", {{3, 1, 2, utf16be(u"Style")}}, ""},
      {"nothing at all", {}, ""},
  };
  for (const Case& c : cases) {
    const auto records = parse_name_table(build_name_table(c.records));
    EXPECT_EQ(lookup_name(records, 1), c.expected) << c.why;
  }
}

// A record that a family lookup would take as a fallback leaves an axis unnamed; a Unicode record
// after it is still found.
TEST(NameLookup, AxisNamesHaveNoFallback) {
  const auto records = parse_name_table(build_name_table({{1, 0, 256, ascii("Weight")}}));
  EXPECT_EQ(lookup_axis_name(records, 256), "");
  const auto unicode = parse_name_table(build_name_table({{1, 0, 256, ascii("W")}, {0, 3, 256, utf16be(u"Weight")}}));
  EXPECT_EQ(lookup_axis_name(unicode, 256), "Weight");
}

TEST(NameLookup, RecordsPointingOutsideTheTableAreIgnored) {
  ByteVector table = build_name_table({{3, 1, 1, utf16be(u"Fine")}, {3, 1, 4, utf16be(u"Cut")}});
  // Two bytes are one UTF-16 unit, so "Cut" would lose its "t". The whole record is dropped then,
  // not shortened to "Cu", and the record before it stays usable.
  table.resize(table.size() - 2);  // the second string loses its end
  const auto records = parse_name_table(table);
  EXPECT_EQ(lookup_name(records, 1), "Fine");
  EXPECT_EQ(lookup_name(records, 4), "");
}

TEST(Fvar, WidensMinAndMaxToTheDefaultAndKeepsOrder) {
  ByteVector fvar;
  // The header gives version 1.0, axes starting at byte 16, two axes of 20 bytes each and no named
  // instances.
  put_u16(fvar, 1); put_u16(fvar, 0); put_u16(fvar, 16); put_u16(fvar, 2);
  put_u16(fvar, 2); put_u16(fvar, 20); put_u16(fvar, 0); put_u16(fvar, 0);
  // In the bytes the flags come before the name id, the reverse of the parameter order here.
  const auto axis = [&](const char* tag, double min, double def, double max, std::uint16_t name_id, std::uint16_t flags) {
    for (int i = 0; i < 4; ++i) fvar.push_back(static_cast<std::uint8_t>(tag[i]));
    // Values are stored as signed 16.16 fixed point: -12.5 becomes -819200. The step through int32
    // keeps the sign bits before the value is written as unsigned.
    for (double v : {min, def, max}) put_u32(fvar, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536))));
    put_u16(fvar, flags);
    put_u16(fvar, name_id);
  };
  // The stored minimum of 400 lies above the default of 300, so it is lowered to 300.
  axis("wght", 400, 300, 700, 256, 0);
  axis("\xE9slt", -12.5, 0, -20, 257, 1);  // hidden and with max below default
  // There is no name 257, so the second axis keeps an empty name and is still listed.
  const auto names = parse_name_table(build_name_table({{3, 1, 256, utf16be(u"Weight")}}));
  const auto axes = parse_fvar(fvar, names);
  ASSERT_EQ(axes.size(), 2u);
  EXPECT_EQ(axes[0].tag, "wght");
  EXPECT_EQ(axes[0].name, "Weight");
  EXPECT_EQ(axes[0].min, 300.0f);
  EXPECT_EQ(axes[0].default_value, 300.0f);
  EXPECT_EQ(axes[0].max, 700.0f);
  EXPECT_EQ(axes[1].tag, "\xC3\xA9slt");  // byte 0xE9 becomes U+00E9
  EXPECT_EQ(axes[1].name, "");
  EXPECT_EQ(axes[1].min, -12.5f);
  // The stored maximum of -20 lies below the default of 0 and is raised to it.
  EXPECT_EQ(axes[1].max, 0.0f);
}

TEST(Ratios, NeedOs2VersionTwoAndAPositiveValue) {
  ByteVector head(54, 0);
  head[18] = 0x08;  // unitsPerEm 2048
  // The x height is at bytes 86 and 87 and the cap height at 88 and 89. Each is written just when
  // the table is long enough, so a size of 88 holds the first without the second and 86 holds
  // neither.
  const auto os2 = [](std::uint16_t version, std::int16_t x_height, std::int16_t cap_height, std::size_t size) {
    ByteVector table(size, 0);
    table[0] = static_cast<std::uint8_t>(version >> 8);
    table[1] = static_cast<std::uint8_t>(version);
    if (size >= 88) { table[86] = static_cast<std::uint8_t>(x_height >> 8); table[87] = static_cast<std::uint8_t>(x_height); }
    if (size >= 90) { table[88] = static_cast<std::uint8_t>(cap_height >> 8); table[89] = static_cast<std::uint8_t>(cap_height); }
    return table;
  };
  // Dividing by 2048, a power of two, is exact in float, so the ratios can be compared for
  // equality.
  const float x = 1062.0f / 2048.0f, cap = 1434.0f / 2048.0f;
  struct Case {
    const char* why;
    ByteVector os2;
    bool has_os2;
    std::optional<float> x_height, cap_height;
  };
  // The two values are judged separately: a zero, negative or cut-off one leaves its own ratio
  // empty without affecting the other. A version below 2 empties both, even when the bytes are
  // there.
  const std::vector<Case> cases{
      {"version 4", os2(4, 1062, 1434, 96), true, x, cap},
      {"version 1", os2(1, 1062, 1434, 96), true, std::nullopt, std::nullopt},
      {"version 2, sxHeight 0", os2(2, 0, 1434, 96), true, std::nullopt, cap},
      {"negative cap height", os2(3, 1062, -5, 96), true, x, std::nullopt},
      {"table ends before sCapHeight", os2(4, 1062, 0, 88), true, x, std::nullopt},
      {"table ends before sxHeight", os2(4, 0, 0, 86), true, std::nullopt, std::nullopt},
      {"no OS/2", {}, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const Ratios r = read_ratios(c.os2, head, c.has_os2);
    EXPECT_EQ(r.x_height, c.x_height) << c.why;
    EXPECT_EQ(r.cap_height, c.cap_height) << c.why;
  }
  ByteVector zero_units = head;
  // Byte 19 is already 0, so this makes unitsPerEm 0. No ratio is given then, rather than a
  // division by zero.
  zero_units[18] = 0;
  EXPECT_FALSE(read_ratios(os2(4, 1062, 1434, 96), zero_units, true).x_height.has_value());
}

TEST(ReadFace, ReadsRealFontsThroughFreeTypeAsStored) {
  FaceReader reader;
  const auto sans = reader.read_face(read_bytes(fixture_fonts() / "Sans.ttf"), 0);
  ASSERT_TRUE(sans.has_value());
  EXPECT_EQ(sans->family, "Fixture Sans");
  EXPECT_EQ(sans->style, "Regular");
  EXPECT_EQ(sans->full_name, "Fixture Sans Regular");
  EXPECT_EQ(sans->postscript_name, "FixtureSans-Regular");
  EXPECT_TRUE(sans->axes.empty());
  EXPECT_EQ(sans->x_height_ratio, 1062.0f / 2048.0f);
  EXPECT_NEAR(*sans->x_height_ratio, 0.5186, 1e-4);

  // FreeType itself would clamp this axis; the stored values are what count.
  const auto skew = reader.read_face(read_bytes(fixture_fonts() / "Skew.ttf"), 0);
  ASSERT_TRUE(skew.has_value());
  ASSERT_EQ(skew->axes.size(), 1u);
  EXPECT_EQ(skew->axes[0].tag, "wght");
  EXPECT_EQ(skew->axes[0].name, "Weight");
  EXPECT_EQ(skew->axes[0].min, 300.0f);
  EXPECT_EQ(skew->axes[0].default_value, 300.0f);
  EXPECT_EQ(skew->axes[0].max, 700.0f);

  struct RatioCase {
    const char* file;
    std::optional<float> x_height, cap_height;
  };
  // NoOS2 and OldOS2 give neither ratio, while FlatX still gives its cap height, 650 of 1000
  // units.
  for (const RatioCase& c : std::vector<RatioCase>{{"NoOS2.ttf", std::nullopt, std::nullopt},
                                                   {"OldOS2.ttf", std::nullopt, std::nullopt},
                                                   {"FlatX.ttf", std::nullopt, 650.0f / 1000.0f}}) {
    const auto face = reader.read_face(read_bytes(fixture_fonts() / c.file), 0);
    ASSERT_TRUE(face.has_value()) << c.file;
    EXPECT_EQ(face->x_height_ratio, c.x_height) << c.file;
    EXPECT_EQ(face->cap_height_ratio, c.cap_height) << c.file;
  }
}

TEST(ReadFace, OpensEachFaceOfACollectionAndNothingElse) {
  FaceReader reader;
  const ByteVector pack = read_bytes(fixture_fonts() / "Pack.otc");
  ASSERT_EQ(face_count(pack), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const auto face = reader.read_face(pack, i);
    ASSERT_TRUE(face.has_value()) << i;
    EXPECT_EQ(face->family, "Fixture Sans " + std::to_string(i));
  }
  // Index 3 is one past the last of three faces.
  EXPECT_FALSE(reader.read_face(pack, 3).has_value());

  const ByteVector sans = read_bytes(fixture_fonts() / "Sans.ttf");
  EXPECT_FALSE(reader.read_face(sans, 1).has_value()) << "a single font has only face 0";
  // The rest of the data is still a readable font, so the refusal comes from the four signature
  // bytes alone.
  ByteVector woff_signature = sans;
  woff_signature[0] = 'w'; woff_signature[1] = 'O'; woff_signature[2] = 'F'; woff_signature[3] = 'F';
  EXPECT_FALSE(reader.read_face(woff_signature, 0).has_value());
  EXPECT_FALSE(reader.read_face(ByteVector(100, 0xAB), 0).has_value());

  ByteVector no_faces = pack;  // numFonts 0 counts as one face, which does not open
  no_faces[8] = no_faces[9] = no_faces[10] = no_faces[11] = 0;
  EXPECT_EQ(face_count(no_faces), 1u);
  EXPECT_FALSE(reader.read_face(no_faces, 0).has_value());
}

TEST(LoadFaceBytes, AnswersTheWholeFileOrTheExtractedFace) {
  TempDir dir;
  const fs::path pack = fixture_fonts() / "Pack.otc";
  const fs::path sans = fixture_fonts() / "Sans.ttf";

  EXPECT_EQ(load_face_bytes(sans.string() + "#5").value(), read_bytes(sans)) << "index ignored for single fonts";
  // A face from a collection must equal what extract_face makes of it, so loading adds no changes
  // of its own.
  EXPECT_EQ(load_face_bytes(pack.string() + "#1").value(), extract_face(read_bytes(pack), 1).value());
  EXPECT_EQ(load_face_bytes(pack.string() + "#9").error(), "face index 9 out of range (collection has 3 faces)");

  const fs::path odd = dir / "odd #1.ttc";
  // The signature alone marks the file as a collection, so it goes through extraction and fails
  // there; it is not handed back whole like a single font. The "#1" in its name is kept because
  // the id is split at the last hash.
  write_bytes(odd, {'t', 't', 'c', 'f', 0, 1, 0, 0});
  EXPECT_EQ(load_face_bytes(odd.string() + "#0").error(), "not a TTC file");

  // A file that can't be opened is reported with the system's own text behind "read failed".
  EXPECT_EQ(load_face_bytes((dir / "missing.ttf").string() + "#0").error(), "read failed: No such file or directory");
}

}  // namespace
}  // namespace typestead::fonts
