#include "fonts/library_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "fonts/face_extract.h"
#include "fonts/font_id.h"
#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace {

// The number of faces worth trying: a collection cannot have more faces than offsets its header
// holds, so a damaged numFonts of four billion does not turn into four billion open attempts.
std::uint32_t faces_to_try(FontSource& source) {
  std::uint8_t header[12] = {};
  const Bytes head(header, source.read(0, header, sizeof header));
  const std::uint32_t declared = face_count(head);
  if (!is_collection(head)) return declared;
  const std::uint64_t offsets_present = (source.size() - 12) / 4;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, std::max<std::uint64_t>(offsets_present, 1)));
}

// A font file found by the walk. The key is the path followed by "#": every id of the file starts
// with it, so keys sort like the ids they lead.
struct ListedFile {
  std::string key;
  std::uint32_t root;  // position in the list of roots
};

// The walk's findings: the files to read, and the files left out because their path is not
// UTF-8 (the page could only ever see a replacement character in place of the real name, and an
// id it cannot hand back would never load).
struct Listing {
  std::vector<ListedFile> files;
  std::size_t unnamed = 0;
  std::string first_unnamed;
};

void walk(Listing& listing, const std::string& folder, std::uint32_t root) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = join_path(folder, name);
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR) {
      subfolders.push_back(std::move(path));
    } else if (type == DT_REG && font_extension(name)) {
      if (!is_valid_utf8(path)) {
        if (listing.unnamed++ == 0) listing.first_unnamed = utf8_lossy(path);
        continue;
      }
      path += '#';
      listing.files.push_back({std::move(path), root});
    }
  }
  ::closedir(dir);
  // Folders are entered after the listing is closed, so deep trees hold one open handle at a time.
  for (const std::string& sub : subfolders) walk(listing, sub, root);
}

// The records of one file, in id order; nothing when it cannot be opened.
std::vector<FontRecord> read_listed_file(FaceReader& reader, const ListedFile& listed, const std::string& source) {
  const std::string path = listed.key.substr(0, listed.key.size() - 1);
  auto file = FileSource::open(path);
  if (!file) return {};
  const std::string name = path.substr(path.rfind('/') + 1);
  auto records = records_for_file(reader, *file, path, source, format_for_extension(font_extension(name).value_or("")));
  sort_and_deduplicate(records);  // "#10" sorts before "#2"
  return records;
}

}  // namespace

std::optional<std::string> font_extension(const std::string& file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string extension = file_name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "ttf" || extension == "otf" || extension == "ttc" || extension == "otc") {
    return extension;
  }
  return std::nullopt;
}

std::string format_for_extension(const std::string& extension) {
  if (extension == "ttc" || extension == "otf") return extension;
  return "ttf";
}

std::vector<FontRecord> records_for_file(FaceReader& reader, FontSource& file, const std::string& path_text,
                                         const std::string& source, const std::string& format) {
  std::vector<FontRecord> records;
  const std::uint32_t count = faces_to_try(file);
  for (std::uint32_t index = 0; index < count; ++index) {
    auto face = reader.read_face(file, index);
    if (!face) continue;
    if (face->postscript_name.empty() && face->full_name.empty() && face->family.empty()) continue;
    records.push_back({
        .id = make_font_id(path_text, index),
        .postscript_name = std::move(face->postscript_name),
        .full_name = std::move(face->full_name),
        .family = std::move(face->family),
        .style = std::move(face->style),
        .path = path_text,
        .face_index = index,
        .source = source,
        .format = format,
        .axes = std::move(face->axes),
        .x_height_ratio = face->x_height_ratio,
        .cap_height_ratio = face->cap_height_ratio,
    });
  }
  return records;
}

void sort_and_deduplicate(std::vector<FontRecord>& records) {
  // std::string compares like memcmp, i.e. as unsigned bytes: UTF-8 byte order.
  std::stable_sort(records.begin(), records.end(),
                   [](const FontRecord& a, const FontRecord& b) { return a.id < b.id; });
  const auto last = std::unique(records.begin(), records.end(),
                                [](const FontRecord& a, const FontRecord& b) { return a.id == b.id; });
  records.erase(last, records.end());
}

void for_each_font_record(const std::vector<FontRoot>& roots, const std::function<bool(FontRecord&&)>& each) {
  Listing listing;
  for (std::uint32_t root = 0; root < roots.size(); ++root) {
    struct stat info {};
    if (::stat(roots[root].path.c_str(), &info) != 0) continue;
    walk(listing, roots[root].path, root);
  }
  if (listing.unnamed > 0) {
    std::fprintf(stderr,
                 "[typestead] fonts: left out %zu font file(s) whose path is not valid UTF-8, first %s; rename them "
                 "with UTF-8 names to see them in the library\n",
                 listing.unnamed, listing.first_unnamed.c_str());
  }
  std::vector<ListedFile>& files = listing.files;
  std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.key < b.key; });
  files.erase(std::unique(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.key == b.key; }),
              files.end());

  FaceReader reader;
  for (std::size_t first = 0; first < files.size();) {
    // A file whose name continues its neighbour's key ("x.ttc" and "x.ttc#2.ttf") has ids that sort
    // between the neighbour's ("x.ttc#1" < "x.ttc#2.ttf#0" < "x.ttc#3"): such files are read
    // together and their records merged. Usually a group is one file.
    std::size_t end = first + 1;
    while (end < files.size() && files[end].key.starts_with(files[first].key)) ++end;
    std::vector<FontRecord> records;
    for (std::size_t i = first; i < end; ++i) {
      auto found = read_listed_file(reader, files[i], roots[files[i].root].source);
      std::move(found.begin(), found.end(), std::back_inserter(records));
    }
    if (end - first > 1) sort_and_deduplicate(records);
    for (FontRecord& record : records) {
      if (!each(std::move(record))) return;
    }
    first = end;
  }
}

std::vector<FontRecord> scan_font_roots(const std::vector<FontRoot>& roots) {
  std::vector<FontRecord> records;
  for_each_font_record(roots, [&](FontRecord&& record) {
    records.push_back(std::move(record));
    return true;
  });
  return records;
}

std::vector<DirectoryEntry> directory_summary(const std::vector<FontRoot>& roots) {
  std::vector<DirectoryEntry> entries;
  for (const FontRoot& root : roots) {
    struct stat info {};
    entries.push_back({utf8_lossy(root.path), root.source, ::stat(root.path.c_str(), &info) == 0});
  }
  return entries;
}

}  // namespace typestead::fonts

