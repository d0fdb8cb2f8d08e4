/*
 * Reads font files into memory, whole or cut down to one face. load_face_bytes splits the id into
 * path and face index, opens the path through open_font_file, reads it all and calls extract_face
 * only when the bytes begin with the collection tag. The two read_whole_file functions stand apart
 * from that path: they take a plain path and do not look at what the file contains.
 */
#include "fonts/face_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fonts/face_extract.h"
#include "fonts/font_file.h"
#include "fonts/font_id.h"

namespace typestead::fonts {

std::expected<std::size_t, std::string> read_whole_file_into(const std::string& path,
                                                             std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return std::unexpected(std::string(std::strerror(EISDIR)));
  }
  // Read straight into the final buffer; grow only if the file grew since fstat.
  std::size_t used = 0;
  // The extra byte leaves room for the read that reports the end. A 1000-byte file gets 1001
  // bytes: one read can fill 1000 and the next returns 0 without the buffer doubling. A reported
  // size of zero starts at 65536.
  const std::size_t wanted = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16;
  if (bytes.size() < wanted) bytes.resize(wanted);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return std::unexpected(std::string(std::strerror(error)));
    }
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return used;
}

std::expected<std::vector<std::uint8_t>, std::string> read_whole_file(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  const auto length = read_whole_file_into(path, bytes);
  if (!length) return std::unexpected(length.error());
  bytes.resize(*length);
  return bytes;
}

std::expected<std::vector<std::uint8_t>, std::string> load_face_bytes(const std::string& font_id) {
  const FontId id = parse_font_id(font_id);
  const auto file = open_font_file(id.path);
  if (!file) return std::unexpected(read_failure_text(file.error()));
  auto bytes = file->read_all();
  if (!bytes) return std::unexpected("read failed: " + bytes.error());
  // A single font goes back as read, and its face index is not looked at.
  if (bytes->size() < 4 || load_u32(bytes->data()) != kTagTtcf) return bytes;
  return extract_face(*bytes, id.face_index);
}

}  // namespace typestead::fonts
