#include "shell/update/bundle_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/update/bundle_swap.h"

namespace typestead::update {
namespace {

namespace fs = std::filesystem;

struct ReaderFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

// The entry's path as components inside the folder, or nothing when it is absolute, climbs with
// "..", or is empty. "." components and repeated slashes are dropped.
std::optional<std::vector<std::string>> inside_components(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::nullopt;
  std::vector<std::string> parts;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view part = path.substr(0, cut);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

fs::path join(const fs::path& root, const std::vector<std::string>& parts) {
  fs::path out = root;
  for (const auto& part : parts) out /= part;
  return out;
}

// Whether a symbolic link at `entry` pointing at `target` stays in the folder, read the way the
// system would follow it from the link's own folder.
bool link_stays_inside(const std::vector<std::string>& entry, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  std::vector<std::string> at(entry.begin(), entry.end() - 1);
  while (!target.empty()) {
    const std::size_t cut = target.find('/');
    const std::string_view part = target.substr(0, cut);
    if (part == "..") {
      if (at.empty()) return false;
      at.pop_back();
    } else if (!part.empty() && part != ".") {
      at.emplace_back(part);
    }
    if (cut == std::string_view::npos) break;
    target.remove_prefix(cut + 1);
  }
  return true;
}

std::string system_error_text(int code) { return code ? std::strerror(code) : "unknown error"; }

std::string write_failure(archive* writer, const std::string& name) {
  const int code = archive_errno(writer);
  const std::string what = "the update could not be unpacked (" + name + ")";
  if (code == ENOSPC || code == EDQUOT || code == EACCES || code == EPERM || code == EROFS) {
    return file_system_failure(what, code);
  }
  const char* detail = archive_error_string(writer);
  return what + ": " + (detail ? detail : system_error_text(code)) + ".";
}

// The archive is read in pieces as large as the download's.
constexpr std::size_t kReadBlock = 128 * 1024;

std::string read_failure(archive* reader) {
  return std::string("the update archive is damaged: ") + archive_error_string(reader) + ".";
}

// Starts a large file's pages on their way to the disk while the rest of the archive is still being
// unpacked, so the sync before the swap has little left to wait for. Small files are left to that
// sync, which writes them out together for less than opening each again would cost. Only a head
// start: a file this cannot open is written out by the sync all the same.
class EarlyWriteback {
 public:
  static constexpr std::uint64_t kLargeFile = 1 << 20;
  static constexpr std::uint64_t kStep = 8 << 20;

  EarlyWriteback(const char* path, std::uint64_t size)
      : fd_(size >= kLargeFile ? ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1) {}
  ~EarlyWriteback() {
    if (fd_ < 0) return;
    ::sync_file_range(fd_, static_cast<off_t>(started_), 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd_);
  }
  EarlyWriteback(const EarlyWriteback&) = delete;
  EarlyWriteback& operator=(const EarlyWriteback&) = delete;

  // The file is written up to `end`; large files go out in steps as they grow.
  void written_to(std::uint64_t end) {
    if (fd_ < 0 || end < started_ + kStep) return;
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(end - started_), SYNC_FILE_RANGE_WRITE);
    started_ = end;
  }

 private:
  int fd_;
  std::uint64_t started_ = 0;
};

}  // namespace

std::expected<void, std::string> unpack_release(const fs::path& archive_path, const fs::path& requested,
                                                const UnpackLimits& limits) {
  std::error_code ec;
  const fs::path destination = fs::canonical(requested.parent_path(), ec) / requested.filename();
  if (ec) return std::unexpected("the update's folder " + requested.parent_path().string() + " cannot be found.");
  if (!fs::create_directory(destination, ec) || ec) {
    const int code = ec ? ec.value() : EEXIST;
    return std::unexpected("the update could not make its folder " + destination.string() + ": " +
                           system_error_text(code) + ".");
  }

  std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
  archive_read_support_format_tar(reader.get());
  archive_read_support_filter_all(reader.get());
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), kReadBlock) != ARCHIVE_OK) {
    return std::unexpected(std::string("the update archive cannot be read: ") + archive_error_string(reader.get()) + ".");
  }
  std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
  // No owner from the archive: files belong to whoever runs the update. The secure flags are a
  // second line behind the checks below (entries are written under the folder's absolute path, so
  // that path is made free of links first: libarchive refuses to write through any link).
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_NO_OVERWRITE);

  std::uint64_t total_bytes = 0;
  std::uint64_t entries = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) return std::unexpected(read_failure(reader.get()));
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    if (++entries > limits.max_entries) {
      return std::unexpected("the update archive holds more than " + std::to_string(limits.max_entries) +
                             " entries, so it was not unpacked.");
    }
    // The root folder itself ("./") carries nothing to unpack.
    if (name == "." || name == "./") continue;
    const auto parts = inside_components(name);
    if (!parts) return std::unexpected("the update archive names a path outside its folder: \"" + name + "\".");

    const mode_t mode = archive_entry_mode(entry);
    if (mode & (S_ISUID | S_ISGID)) {
      return std::unexpected("the update archive gives \"" + name + "\" set-user-id or set-group-id rights.");
    }
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      const auto target = inside_components(hardlink);
      if (!target) return std::unexpected("the update archive links \"" + name + "\" to a file outside its folder.");
      archive_entry_set_hardlink(entry, join(destination, *target).c_str());
    } else {
      switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR:
          break;
        case AE_IFLNK: {
          const char* target = archive_entry_symlink(entry);
          if (!target || !link_stays_inside(*parts, target)) {
            return std::unexpected("the update archive links \"" + name + "\" to a place outside its folder.");
          }
          break;
        }
        default:
          return std::unexpected("the update archive holds \"" + name +
                                 "\", which is a device, pipe or socket rather than a file.");
      }
    }
    if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_size_is_set(entry)) {
      total_bytes += static_cast<std::uint64_t>(archive_entry_size(entry));
      if (total_bytes > limits.max_bytes) {
        return std::unexpected("the update archive unpacks to more than " + std::to_string(limits.max_bytes) +
                               " bytes, so it was not unpacked.");
      }
    }

    archive_entry_set_pathname(entry, join(destination, *parts).c_str());
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) return std::unexpected(write_failure(writer.get(), name));
    if (archive_entry_size(entry) > 0 && !archive_entry_hardlink(entry)) {
      EarlyWriteback writeback(archive_entry_pathname(entry), archive_entry_size(entry));
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      for (;;) {
        const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK) return std::unexpected(read_failure(reader.get()));
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
          return std::unexpected(write_failure(writer.get(), name));
        }
        writeback.written_to(static_cast<std::uint64_t>(offset) + size);
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) return std::unexpected(write_failure(writer.get(), name));
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return std::unexpected(write_failure(writer.get(), "closing"));
  return {};
}

std::expected<Version, std::string> manifest_version(const fs::path& bundle) {
  const fs::path manifest = bundle / kManifestName;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(manifest, ec))) {
    return std::unexpected("the update archive has no manifest.json, so its version is unknown.");
  }
  std::ifstream in(manifest, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("version") || !json["version"].is_string()) {
    return std::unexpected("the update archive's manifest.json names no version.");
  }
  auto version = parse_version(json["version"].get<std::string>());
  if (!version) return std::unexpected("the update archive's manifest version " + version.error());
  return *version;
}

std::expected<Version, std::string> unpacked_bundle_version(const fs::path& bundle) {
  auto version = manifest_version(bundle);
  if (!version) return version;
  struct stat program {};
  const fs::path program_path = bundle / kProgramName;
  if (::lstat(program_path.c_str(), &program) != 0 || !S_ISREG(program.st_mode) || !(program.st_mode & S_IXUSR)) {
    return std::unexpected("the update archive has no program typestead-student to start.");
  }
  return *version;
}

}  // namespace typestead::update
