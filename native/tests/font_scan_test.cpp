// The library scan: roots, the walk, the file filter, records, ordering and de-duplication.
#include <gtest/gtest.h>

#include <algorithm>

#include "font_test_support.h"
#include "fonts/command_table.h"
#include "fonts/face_bytes.h"
#include "fonts/font_json.h"
#include "fonts/library_scan.h"

namespace typestead::fonts {
namespace {

using namespace testing;

// Checks the library scan mostly by laying out real font files in a temporary folder, scanning it
// and comparing the ids of the returned records with a list in exact order. An id is the file's
// path, "#" and the face's index, so one comparison covers which files were opened, which faces
// were kept and how they were sorted. Other tests call single parts directly: the roots, the
// extension filter, the sort, the byte sources and the JSON text. The fixture fonts are built once
// and only copied from, so no test changes what another one reads.
std::vector<std::string> ids_of(const std::vector<FontRecord>& records) {
  std::vector<std::string> ids;
  for (const FontRecord& r : records) ids.push_back(r.id);
  return ids;
}

// The order matters beyond display: when two roots yield the same id, the scan keeps the record
// found first, so system roots win over home roots.
TEST(FontRoots, ListsSystemRootsThenTheHomeRootsInScanOrder) {
  const auto roots = font_roots(std::string("/home/ada"));
  const std::string adobe = "/home/ada/Library/Application Support/Adobe/";
  const std::vector<std::pair<std::string, std::string>> expected{
      {"/usr/share/fonts", "system"},
      {"/usr/local/share/fonts", "system"},
      {"/home/ada/.local/share/fonts", "user"},
      {adobe + "CoreSync/plugins/livetype/.r", "adobe-fonts"},
      {adobe + "CoreSync/plugins/livetype/r", "adobe-fonts"},
      {adobe + "Fonts", "adobe-fonts"},
  };
  // Stops here on a different count, because the loop below indexes both lists with the same i.
  ASSERT_EQ(roots.size(), expected.size());
  for (std::size_t i = 0; i < roots.size(); ++i) {
    EXPECT_EQ(roots[i].path, expected[i].first);
    EXPECT_EQ(roots[i].source, expected[i].second);
  }
  // Without a home folder only the two system roots remain; no home root is made from an empty
  // prefix.
  EXPECT_EQ(font_roots(std::nullopt).size(), 2u);
  // Index 2 is the first home root. Joining it to "/" must give one leading slash, not
  // "//.local/share/fonts".
  EXPECT_EQ(font_roots(std::string("/"))[2].path, "/.local/share/fonts");
}

TEST(FontRoots, HomeComesFromTheEnvironment) {
  // Restores the previous HOME when the test ends, so later tests in the same process see the real
  // one.
  ScopedEnv home("HOME", "/somewhere/else");
  EXPECT_EQ(home_folder(), "/somewhere/else");
}

TEST(FontExtension, OpensOnlyTheFourExtensionsWhateverTheirCase) {
  // Only the text after the last dot counts, so "Grotesk.ttf.bak" is refused. A name that is
  // nothing but ".ttf" has no extension, and a trailing dot gives none either.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"Grotesk.OTF", "otf"}, {"Sans.ttf", "ttf"}, {"Pack.Otc", "otc"}, {"All.TTC", "ttc"},
      {"Grotesk.woff", std::nullopt}, {"Grotesk.woff2", std::nullopt}, {"Grotesk.ttf.bak", std::nullopt},
      {"Grotesk", std::nullopt}, {".ttf", std::nullopt}, {"Grotesk.", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(font_extension(name), expected) << name;
  // The format is not simply the extension: "otc" is reported as "ttf", while "ttc" keeps its own
  // name. The scan test below expects the same for Pack.otc and Mixed.ttc.
  EXPECT_EQ(format_for_extension("otc"), "ttf");
  EXPECT_EQ(format_for_extension("ttc"), "ttc");
  EXPECT_EQ(format_for_extension("otf"), "otf");
}

class ScanFolder : public ::testing::Test {
 protected:
  // Creates missing parent folders first, so a test can name a nested target directly. The copy
  // throws if the target already exists, so each target may be used once per test.
  void copy_fixture(const std::string& fixture, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(fixture_fonts() / fixture, to);
  }
  // GoogleTest builds a new fixture object for each test, so each starts with an empty folder that
  // is removed when the object goes.
  TempDir dir;
};

TEST_F(ScanFolder, FindsFontFilesAtAnyDepthAndDescribesEachFace) {
  const fs::path root = dir / "fonts";
  copy_fixture("Serif.otf", root / "Grotesk.OTF");
  copy_fixture("Sans.ttf", root / "deep/er/Sans.ttf");
  copy_fixture("Pack.otc", root / "Pack.otc");
  copy_fixture("Mixed.ttc", root / "Mixed.ttc");
  // These copies hold a valid font, so only the file name can be the reason they are left out.
  for (const char* ignored : {"Grotesk.woff", "Grotesk.ttf.bak", "Grotesk"}) copy_fixture("Sans.ttf", root / ignored);
  write_text(root / "Broken.ttf", "this is not a font at all, just text in a font's name");
  // A collection header that claims 0xFFFFFFFF faces and puts the first at offset 16, which is
  // exactly the end of this 16-byte file. The scan has to get through it and list nothing, without
  // trusting the count.
  write_bytes(root / "Lying.ttc", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 16});

  const auto records = scan_font_roots({{root.string(), "user"}});
  const std::string r = root.string();
  // Capitals sort before lower case, so "deep" comes last although it is a folder. Mixed.ttc has
  // no "#1" here, and the face after it stays "#2": an index is the face's place in the collection
  // and is not renumbered when a face is left out.
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{
                                 r + "/Grotesk.OTF#0",
                                 r + "/Mixed.ttc#0",
                                 r + "/Mixed.ttc#2",
                                 r + "/Pack.otc#0",
                                 r + "/Pack.otc#1",
                                 r + "/Pack.otc#2",
                                 r + "/deep/er/Sans.ttf#0",
                             }));
  const auto find = [&](const std::string& id) {
    return *std::find_if(records.begin(), records.end(), [&](const FontRecord& x) { return x.id == id; });
  };
  EXPECT_EQ(find(r + "/Grotesk.OTF#0").format, "otf");
  EXPECT_EQ(find(r + "/Grotesk.OTF#0").family, "Fixture Serif");
  EXPECT_EQ(find(r + "/Pack.otc#2").format, "ttf");
  EXPECT_EQ(find(r + "/Pack.otc#2").face_index, 2u);
  // The path carries no "#2"; the face is told apart only by the id and face_index.
  EXPECT_EQ(find(r + "/Pack.otc#2").path, r + "/Pack.otc");
  EXPECT_EQ(find(r + "/Mixed.ttc#2").format, "ttc");
  EXPECT_EQ(find(r + "/Mixed.ttc#2").postscript_name, "FixtureSerif-Regular");
  EXPECT_EQ(find(r + "/deep/er/Sans.ttf#0").source, "user");
}

TEST_F(ScanFolder, DoesNotFollowLinksBelowARootButFollowsALinkedRoot) {
  const fs::path elsewhere = dir / "elsewhere";
  copy_fixture("Sans.ttf", elsewhere / "Linked.ttf");
  copy_fixture("Serif.otf", elsewhere / "inner/Inner.otf");
  const fs::path root = dir / "fonts";
  copy_fixture("Flex.ttf", root / "Real.ttf");
  fs::create_symlink(elsewhere / "Linked.ttf", root / "Linked.ttf");
  fs::create_directory_symlink(elsewhere / "inner", root / "inner");
  // The root handed to the scan is itself a link, unlike the two links inside the folder, which
  // must be passed over.
  fs::create_directory_symlink(root, dir / "root-link");

  const auto records = scan_font_roots({{(dir / "root-link").string(), "system"}});
  // The id starts with the root as it was given, "root-link", and not with the folder the link
  // resolves to.
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{(dir / "root-link/Real.ttf").string() + "#0"}));
}

TEST_F(ScanFolder, KeepsTheFirstFoundOfEqualIdsAndSortsByBytes) {
  const fs::path root = dir / "fonts";
  copy_fixture("Sans.ttf", root / "b.ttf");
  copy_fixture("Sans.ttf", root / "a.ttf");
  copy_fixture("Sans.ttf", root / "\xC3\xA9.ttf");  // é sorts after every ASCII name
  copy_fixture("Sans.ttf", root / "Z.ttf");

  // The same folder named twice, as when the home folder is "/" on a system where a system root
  // and the user root coincide: each face is found twice and the first (system) one stays.
  const auto records = scan_font_roots({{root.string(), "system"}, {root.string(), "user"}, {(dir / "absent").string(), "user"}});
  const std::string r = root.string();
  // Byte order, not alphabetical order: "Z" is 0x5A, "a" is 0x61 and the first byte of "é" is
  // 0xC3. Four files found under two roots make eight records, of which four remain; the absent
  // root adds nothing and stops nothing.
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{r + "/Z.ttf#0", r + "/a.ttf#0", r + "/b.ttf#0", r + "/\xC3\xA9.ttf#0"}));
  for (const FontRecord& record : records) EXPECT_EQ(record.source, "system") << record.id;
}

TEST_F(ScanFolder, AFileNamedAfterAFaceOfAnotherSortsAmongThatFilesFaces) {
  // Files are read one by one in name order; ids continue past the name ("#1.ttf#0"), so these
  // two belong between the collection's own faces.
  const fs::path root = dir / "fonts";
  copy_fixture("Pack.otc", root / "Pack.otc");
  copy_fixture("Sans.ttf", root / "Pack.otc#1.ttf");
  copy_fixture("Serif.otf", root / "Pack.otc#10.otf");
  // Sorts ahead of the whole collection, since "b" comes before "c" in the last letter of the
  // shared stem.
  copy_fixture("Sans.ttf", root / "Pack.otb.ttf");

  const auto records = scan_font_roots({{root.string(), "user"}});
  const std::string r = root.string() + "/";
  // "Pack.otc#1" is a prefix of "Pack.otc#1.ttf#0" and so comes first; "." (0x2E) sorts before "0"
  // (0x30), which puts "#1.ttf" before "#10.otf"; "#2" follows everything that starts with "#1".
  // Sorting each file's faces separately would get this wrong.
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{r + "Pack.otb.ttf#0", r + "Pack.otc#0", r + "Pack.otc#1",
                                                       r + "Pack.otc#1.ttf#0", r + "Pack.otc#10.otf#0",
                                                       r + "Pack.otc#2"}));
}

TEST_F(ScanFolder, WritesTheLibraryAsOneArrayOrOneRecordPerLineARecordAtATime) {
  const fs::path root = dir / "fonts";
  copy_fixture("Pack.otc", root / "Pack.otc");
  copy_fixture("Flex.ttf", root / "b/Flex.ttf");
  // The quotes in the name must be escaped in the JSON, so the comparison also covers text that
  // cannot be copied through as it is.
  copy_fixture("Sans.ttf", root / "a/Sans \"quoted\".ttf");
  const std::vector<FontRoot> roots{{root.string(), "user"}};
  const auto records = scan_font_roots(roots);
  // Three faces from Pack.otc and one from each of the other files. Several records are needed for
  // the size check at the end of the loop, where no piece may reach half of the whole.
  ASSERT_EQ(records.size(), 5u);

  for (const LibraryLayout layout : {LibraryLayout::array, LibraryLayout::lines}) {
    std::vector<std::string> pieces;
    // Each view is copied into a string, so the pieces can still be examined after the writer has
    // returned.
    ASSERT_TRUE(write_library(roots, layout, [&](std::string_view piece) { pieces.emplace_back(piece); }));
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    if (layout == LibraryLayout::array) {
      // Exactly the text of the records written as one value.
      EXPECT_EQ(whole, write_json(to_json(records)).value());
    } else {
      std::string expected;
      // Every record ends in a newline, the last one included.
      for (const FontRecord& record : records) expected += write_json(to_json(record)).value() + "\n";
      EXPECT_EQ(whole, expected);
    }
    // Handed over a record at a time, never as the whole library.
    for (const std::string& piece : pieces) EXPECT_LT(piece.size(), whole.size() / 2) << piece;
  }
}

TEST_F(ScanFolder, LeavesOutFilesWhosePathIsNotUtf8SoEveryListedFaceLoads) {
  const fs::path root = dir / "fonts";
  copy_fixture("Sans.ttf", root / "bad\xFFname.ttf");
  // Here the folder's name is the invalid part and the file's own name is plain ASCII, so the
  // check has to cover the whole path.
  copy_fixture("Pack.otc", root / "Latin1 caf\xE9/Pack.otc");
  copy_fixture("Sans.ttf", root / "caf\xC3\xA9.ttf");
  ::testing::internal::CaptureStderr();
  const auto records = scan_font_roots({{root.string(), "user"}});
  // Capturing ends before the faces are loaded below, so the line count covers the scan alone.
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ids_of(records), (std::vector<std::string>{root.string() + "/caf\xC3\xA9.ttf#0"}));
  for (const FontRecord& record : records) EXPECT_TRUE(load_face_bytes(record.id).has_value()) << record.id;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  // The count is of files, not faces: Pack.otc has three faces but adds one.
  EXPECT_NE(log.find("left out 2 font file(s) whose path is not valid UTF-8"), std::string::npos) << log;
  EXPECT_NO_THROW(to_json(records).dump());
}

// Counts what a reader takes from a file.
class CountingSource final : public FontSource {
 public:
  // Keeps a reference, so the wrapped source must outlive this object.
  explicit CountingSource(FontSource& inner) : inner_(inner) {}
  std::uint64_t size() const override { return inner_.size(); }
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override {
    const std::size_t n = inner_.read(offset, out, count);
    // Adds what was delivered, not what was asked for, so a read cut short by the end of the file
    // is not overcounted. Anything the inner source fetches beyond the request does not show up
    // here.
    bytes_read += n;
    return n;
  }
  std::uint64_t bytes_read = 0;

 private:
  FontSource& inner_;
};

TEST_F(ScanFolder, ReadsOnlyTheDirectoriesAndTablesARecordNeeds) {
  // Each face of a collection followed by an 8 MiB table no record needs.
  const fs::path padded = dir / "Padded.ttc";
  // The two added tables differ in tag and in fill byte, so they cannot be stored as one table
  // shared by both faces.
  const auto made = run_shell(shell_quote(python_with_fonttools()) + " -c " + shell_quote(
      "import sys\n"
      "from fontTools.ttLib import TTFont, newTable\n"
      "from fontTools.ttLib.ttCollection import TTCollection\n"
      "fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
      "for i, font in enumerate(fonts):\n"
      "    font['zzz%d' % i] = newTable('zzz%d' % i)\n"
      "    font['zzz%d' % i].data = bytes([i + 1]) * (8 << 20)\n"
      "collection = TTCollection()\n"
      "collection.fonts = fonts\n"
      "collection.save(sys.argv[3])\n") + " " + shell_quote((fixture_fonts() / "Sans.ttf").string()) + " " +
      shell_quote((fixture_fonts() / "Serif.otf").string()) + " " + shell_quote(padded.string()));
  ASSERT_EQ(made.status, 0) << made.output;
  // Two tables of 8 MiB are already 16 MiB, so a larger file shows that both got in. Without this
  // the read limit below could pass on a small file.
  ASSERT_GT(fs::file_size(padded), 16u << 20);

  FaceReader reader;
  auto file = FileSource::open(padded.string());
  ASSERT_TRUE(file.has_value()) << file.error();
  CountingSource counted(*file);
  const auto records = records_for_file(reader, counted, padded.string(), "user", "ttc");
  ASSERT_EQ(ids_of(records), (std::vector<std::string>{padded.string() + "#0", padded.string() + "#1"}));
  EXPECT_EQ(records[0].family, "Fixture Sans");
  EXPECT_EQ(records[1].family, "Fixture Serif");
  // 256 KiB is a 32nd of one padding table, so reading even one of them breaks the limit, while
  // directories and small tables fit.
  EXPECT_LT(counted.bytes_read, 256u * 1024) << "the scan read the tables no record needs";

  // The same answers as from the whole file in memory.
  const ByteVector whole = read_bytes(padded);
  MemorySource in_memory(whole);
  const auto from_memory = records_for_file(reader, in_memory, padded.string(), "user", "ttc");
  ASSERT_EQ(from_memory.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Comparing the JSON text covers all the written fields at once.
    EXPECT_EQ(to_json(std::vector<FontRecord>{records[i]}).dump(), to_json(std::vector<FontRecord>{from_memory[i]}).dump());
  }
}

TEST(FileSource, ReadsTheBytesAtAnyPositionAndStopsAtTheEnd) {
  TempDir dir;
  ByteVector bytes(100'000);
  // i * 7 alone repeats every 256 bytes, so data from a wrong block would look right. The second
  // term shifts the pattern: byte 0 is 0, but byte 16384 is 65.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  write_bytes(dir / "data", bytes);
  auto file = FileSource::open((dir / "data").string());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), bytes.size());
  struct Case {
    std::uint64_t offset;
    std::size_t count, expected;
  };
  // All cases share one open file, so their order is part of the test: {2, 16, 16} goes back to
  // the start after reads further on. At 99'990 only 10 of 64 bytes are left, and at or past the
  // end a read returns 0 rather than failing.
  const Case cases[] = {
      {0, 12, 12},          {4, 16, 16},          {16380, 8, 8},        // the second read crosses a block
      {16384, 4, 4},        {2, 16, 16},          {50'000, 40'000, 40'000},  // a long read goes straight to the file
      {99'990, 64, 10},     {100'000, 4, 0},      {1'000'000, 4, 0},
  };
  for (const Case& c : cases) {
    // Filled with 0xEE so that bytes the read counted but never wrote do not pass as zeros.
    std::vector<std::uint8_t> out(c.count, 0xEE);
    ASSERT_EQ(file->read(c.offset, out.data(), c.count), c.expected) << c.offset;
    for (std::size_t i = 0; i < c.expected; ++i) ASSERT_EQ(out[i], bytes[c.offset + i]) << c.offset << "+" << i;
  }
  EXPECT_EQ(FileSource::open((dir / "absent").string()).error(), "No such file or directory");
  // A folder is refused when it is opened, not at the first read.
  EXPECT_EQ(FileSource::open(dir.path().string()).error(), "Is a directory");
}

TEST(SortAndDeduplicate, IsStableAndComparesBytes) {
  const auto record = [](std::string id, std::string source) {
    FontRecord r;
    r.id = std::move(id);
    r.source = std::move(source);
    return r;
  };
  // The two "/f/b#0" records differ only in source, which shows which one survives.
  std::vector<FontRecord> records{record("/f/b#0", "first"), record("/f/a#10", "x"), record("/f/a#1", "x"),
                                  record("/f/b#0", "second"), record("/f/a#2", "x")};
  sort_and_deduplicate(records);
  // Ids compare as text, so "#10" comes before "#2".
  EXPECT_EQ(ids_of(records), (std::vector<std::string>{"/f/a#1", "/f/a#10", "/f/a#2", "/f/b#0"}));
  // Holds only if the sort keeps equal ids in their found order before the later ones are dropped.
  EXPECT_EQ(records.back().source, "first");
}

TEST(FontRecordJson, WritesKeysInOrderAndShortestSinglePrecisionNumbers) {
  // Designated initializers must follow the order in which the struct declares its members.
  FontRecord record{
      .id = "/f/Flex.ttf#0", .postscript_name = "Flex-Regular", .full_name = "Flex Regular",
      .family = "Flex", .style = "Regular", .path = "/f/Flex.ttf", .face_index = 0,
      .source = "user", .format = "ttf",
      .axes = {{.tag = "wght", .name = "Weight", .min = 100, .max = 900, .default_value = 400},
               {.tag = "opsz", .name = "", .min = 8.5f, .max = 72, .default_value = 14.2f}},
      .x_height_ratio = 1062.0f / 2048.0f, .cap_height_ratio = std::nullopt,
  };
  // 1062/2048 is 0.5185546875, but 0.5185547 is enough to identify the float. Likewise 14.2f
  // widened to double would print as 14.199999809265137. Whole values keep their ".0", and a
  // missing ratio is written as null instead of dropping the key.
  EXPECT_EQ(to_json(record).dump(),
            R"({"id":"/f/Flex.ttf#0","postscript_name":"Flex-Regular","full_name":"Flex Regular",)"
            R"("family":"Flex","style":"Regular","path":"/f/Flex.ttf","face_index":0,"source":"user",)"
            R"("format":"ttf","axes":[{"tag":"wght","name":"Weight","min":100.0,"max":900.0,"default":400.0},)"
            R"({"tag":"opsz","name":"","min":8.5,"max":72.0,"default":14.2}],)"
            R"("x_height_ratio":0.5185547,"cap_height_ratio":null})");
}

TEST(DirectorySummary, ReportsEachRootWithItsLabelAndWhetherItExists) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  write_text(dir / "file", "");
  fs::create_symlink(dir / "folder", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  // Existence is judged through links: a link to a folder counts and a dangling one does not. A
  // plain file counts too, so true does not mean the root can be walked.
  const auto entries = directory_summary({{(dir / "folder").string(), "system"},
                                          {(dir / "file").string(), "user"},
                                          {(dir / "link").string(), "adobe-fonts"},
                                          {(dir / "dangling").string(), "adobe-fonts"},
                                          {(dir / "absent").string(), "user"}});
  const std::string d = dir.path().string();
  // Roots that do not exist stay in the list, in the order given, with false as their third value.
  EXPECT_EQ(to_json(entries).dump(),
            "[[\"" + d + "/folder\",\"system\",true],[\"" + d + "/file\",\"user\",true],[\"" + d +
                "/link\",\"adobe-fonts\",true],[\"" + d + "/dangling\",\"adobe-fonts\",false],[\"" + d +
                "/absent\",\"user\",false]]");
}

}  // namespace
}  // namespace typestead::fonts
