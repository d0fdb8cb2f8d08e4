#include "fonts/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace {

constexpr std::array<std::uint32_t, 6> kFontSignatures{
    0x00010000,  // TrueType
    0x74727565,  // "true": TrueType as older Mac fonts mark it
    0x4F54544F,  // "OTTO": OpenType with CFF outlines
    0x74746366,  // "ttcf": collection
    0x774F4646,  // "wOFF"
    0x774F4632,  // "wOF2"
};

std::string system_message() { return std::strerror(errno); }

}  // namespace

bool starts_as_font(Bytes data) {
  if (data.size() < 4) return false;
  const std::uint32_t signature = load_u32(data.data());
  for (const std::uint32_t known : kFontSignatures) {
    if (signature == known) return true;
  }
  return false;
}

std::string not_a_font_text(std::string_view path) { return "not a font file: " + utf8_lossy(path); }

FontFile::~FontFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::vector<std::uint8_t>, std::string> FontFile::read_all() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return std::unexpected(system_message());
  // Sized from the status, grown only if the file grew since.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::pread(fd_, bytes.data() + used, bytes.size() - used, static_cast<off_t>(used));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_message());
    }
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

std::expected<FontFile, FontFileError> open_font_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(FontFileError{false, system_message()});
  if (!S_ISREG(info.st_mode)) return std::unexpected(FontFileError{true, not_a_font_text(path)});
  // Non-blocking, in case the name was swapped for a fifo since the status was taken: opening a
  // fifo for reading would otherwise wait for a writer. The descriptor's own status decides.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FontFileError{false, system_message()});
  FontFile file(fd);
  if (::fstat(fd, &info) != 0) return std::unexpected(FontFileError{false, system_message()});
  if (!S_ISREG(info.st_mode)) return std::unexpected(FontFileError{true, not_a_font_text(path)});
  std::array<std::uint8_t, 4> head{};
  ssize_t n;
  do {
    n = ::pread(fd, head.data(), head.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return std::unexpected(FontFileError{false, system_message()});
  if (!starts_as_font(Bytes(head.data(), static_cast<std::size_t>(n)))) {
    return std::unexpected(FontFileError{true, not_a_font_text(path)});
  }
  return file;
}

std::string read_failure_text(const FontFileError& error) {
  return error.not_a_font ? error.text : "read failed: " + error.text;
}

}  // namespace typestead::fonts
