#pragma once
// Shared helpers of the font service tests: temporary folders, fixture fonts built by fontTools,
// sfnt files assembled byte by byte, and running outside judges (ots-sanitize, fontTools).
#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace typestead::fonts::testing {
namespace fs = std::filesystem;
using ByteVector = std::vector<std::uint8_t>;

inline void write_bytes(const fs::path& path, const ByteVector& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline void write_text(const fs::path& path, const std::string& text) {
  write_bytes(path, ByteVector(text.begin(), text.end()));
}

inline ByteVector read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return ByteVector(std::istreambuf_iterator<char>(in), {});
}

inline std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct CommandOutput {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs a shell command line and collects what it printed.
inline CommandOutput run_shell(const std::string& command) {
  CommandOutput result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A fresh folder under the system temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "typestead-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& relative) const { return path_ / relative; }

 private:
  fs::path path_;
};

// Sets an environment variable for the lifetime of the object, then restores the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_value_ = true;
      old_value_ = old;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_value_) ::setenv(name_.c_str(), old_value_.c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_value_ = false;
  std::string old_value_;
};

// A fontconfig configuration of the test's own: it reads only `font_folder` and keeps its caches
// in `cache_folder`, so tests never depend on or write into the machine's font setup.
class ScopedFontconfig {
 public:
  ScopedFontconfig(const fs::path& config_file, const fs::path& font_folder, const fs::path& cache_folder) {
    write_text(config_file, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                            "<fontconfig><dir>" + font_folder.string() + "</dir><cachedir>" +
                                cache_folder.string() + "</cachedir></fontconfig>\n");
    env_.emplace("FONTCONFIG_FILE", config_file.c_str());
    FcInitReinitialize();
  }
  ~ScopedFontconfig() {
    env_.reset();
    FcInitReinitialize();  // back to the configuration of the restored environment
  }
  ScopedFontconfig(const ScopedFontconfig&) = delete;
  ScopedFontconfig& operator=(const ScopedFontconfig&) = delete;

 private:
  std::optional<ScopedEnv> env_;
};

// A Python interpreter with fontTools, for fixtures and as a judge. Debian's python3-fonttools
// lives in the system interpreter, which may not be the first python3 on PATH.
inline const std::string& python_with_fonttools() {
  static const std::string found = [] {
    std::vector<std::string> candidates;
    if (const char* configured = std::getenv("TYPESTEAD_TEST_PYTHON")) candidates.push_back(configured);
    candidates.insert(candidates.end(), {"/usr/bin/python3", "python3", "python"});
    for (const std::string& candidate : candidates) {
      if (run_shell(shell_quote(candidate) + " -c 'import fontTools'").status == 0) return candidate;
    }
    throw std::runtime_error("no Python with fontTools found (install python3-fonttools)");
  }();
  return found;
}

inline fs::path source_folder() { return fs::path(__FILE__).parent_path(); }

// The folder holding the fonts made by fixtures/make_fonts.py. Every test process shares one
// build per script version, made in a private folder and renamed into place.
inline const fs::path& fixture_fonts() {
  static const fs::path folder = [] {
    const fs::path script = source_folder() / "fixtures" / "make_fonts.py";
    const ByteVector text = read_bytes(script);
    const auto version = std::hash<std::string>{}(std::string(text.begin(), text.end()));
#ifdef TYPESTEAD_BUILD_DIR
    const fs::path parent = TYPESTEAD_BUILD_DIR;
#else
    const fs::path parent = fs::temp_directory_path();
#endif
    const fs::path target = parent / ("font-fixtures-" + std::to_string(version));
    if (fs::exists(target / "done")) return target;
    std::string pattern = (parent / "font-fixtures-new-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const auto made = run_shell(shell_quote(python_with_fonttools()) + " " + shell_quote(script.string()) +
                                " " + shell_quote(pattern));
    if (made.status != 0) throw std::runtime_error("fixture fonts failed: " + made.output);
    write_text(fs::path(pattern) / "done", "");
    std::error_code raced;
    fs::rename(pattern, target, raced);
    if (raced) fs::remove_all(pattern, raced);  // another test process finished first
    return target;
  }();
  return folder;
}

// Big-endian byte writers for hand-made sfnt data.
inline void put_u16(ByteVector& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}
inline void put_u32(ByteVector& out, std::uint32_t value) {
  put_u16(out, static_cast<std::uint16_t>(value >> 16));
  put_u16(out, static_cast<std::uint16_t>(value));
}
inline std::uint32_t tag_value(const std::string& tag) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(i < static_cast<int>(tag.size()) ? tag[i] : ' ');
  return value;
}
inline std::uint32_t get_u32(const ByteVector& data, std::size_t at) {
  return (std::uint32_t{data.at(at)} << 24) | (std::uint32_t{data.at(at + 1)} << 16) |
         (std::uint32_t{data.at(at + 2)} << 8) | data.at(at + 3);
}
inline std::uint16_t get_u16(const ByteVector& data, std::size_t at) {
  return static_cast<std::uint16_t>((data.at(at) << 8) | data.at(at + 1));
}

struct TableSpec {
  std::string tag;  // four characters
  ByteVector data;
  std::uint32_t checksum = 0;  // stored as given, never computed
};

// Directory and tables of one face. Table offsets count from the start of the file the face will
// sit in, whose first `base` bytes come before the directory.
inline ByteVector build_face(std::uint32_t version, const std::vector<TableSpec>& tables, std::uint32_t base = 0) {
  ByteVector out;
  put_u32(out, version);
  put_u16(out, static_cast<std::uint16_t>(tables.size()));
  put_u16(out, 0);  // search fields are not read by anything under test
  put_u16(out, 0);
  put_u16(out, 0);
  std::uint32_t offset = base + 12 + 16 * static_cast<std::uint32_t>(tables.size());
  for (const TableSpec& t : tables) {
    put_u32(out, tag_value(t.tag));
    put_u32(out, t.checksum);
    put_u32(out, offset);
    put_u32(out, static_cast<std::uint32_t>(t.data.size()));
    offset += (static_cast<std::uint32_t>(t.data.size()) + 3) & ~3u;
  }
  for (const TableSpec& t : tables) {
    out.insert(out.end(), t.data.begin(), t.data.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

using FaceSpec = std::pair<std::uint32_t, std::vector<TableSpec>>;

inline ByteVector build_collection(const std::vector<FaceSpec>& faces) {
  ByteVector out;
  put_u32(out, tag_value("ttcf"));
  put_u32(out, 0x00010000);
  put_u32(out, static_cast<std::uint32_t>(faces.size()));
  const std::size_t header = 12 + 4 * faces.size();
  std::vector<ByteVector> built;
  std::uint32_t at = static_cast<std::uint32_t>(header);
  for (const FaceSpec& face : faces) {
    put_u32(out, at);
    built.push_back(build_face(face.first, face.second, at));
    at += static_cast<std::uint32_t>(built.back().size());
  }
  for (const ByteVector& face : built) out.insert(out.end(), face.begin(), face.end());
  return out;
}

struct NameSpec {
  std::uint16_t platform, encoding, name_id;
  ByteVector text;
};

// A raw name table (format 0) holding the records in the order given.
inline ByteVector build_name_table(const std::vector<NameSpec>& records) {
  ByteVector out, strings;
  put_u16(out, 0);
  put_u16(out, static_cast<std::uint16_t>(records.size()));
  put_u16(out, static_cast<std::uint16_t>(6 + 12 * records.size()));
  for (const NameSpec& r : records) {
    put_u16(out, r.platform);
    put_u16(out, r.encoding);
    put_u16(out, 0);  // language: never looked at
    put_u16(out, r.name_id);
    put_u16(out, static_cast<std::uint16_t>(r.text.size()));
    put_u16(out, static_cast<std::uint16_t>(strings.size()));
    strings.insert(strings.end(), r.text.begin(), r.text.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

inline ByteVector utf16be(const std::u16string& text) {
  ByteVector out;
  for (char16_t unit : text) put_u16(out, unit);
  return out;
}

inline ByteVector ascii(const std::string& text) { return ByteVector(text.begin(), text.end()); }

// ots-sanitize's verdict on a font file: empty when accepted, else what it printed.
inline std::string ots_complaints(const fs::path& font) {
  // Tests may narrow PATH; the judge is looked up where Debian puts it first.
  const std::string program = fs::exists("/usr/bin/ots-sanitize") ? "/usr/bin/ots-sanitize" : "ots-sanitize";
  const auto judged = run_shell(program + " " + shell_quote(font.string()));
  return judged.status == 0 ? std::string() : judged.output.empty() ? "rejected" : judged.output;
}

}  // namespace typestead::fonts::testing
