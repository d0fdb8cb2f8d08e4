/*
 * Serves font bytes by offset from memory or from a file, cutting each request at the known end,
 * so a short count and not an error tells the reader that the bytes ran out. For files, a request
 * above half a block goes straight to the descriptor, and a shorter one is answered from the kept
 * block, refilled when needed. Reading changes that block, so one FileSource must not be read from
 * two threads at once.
 */
#include "fonts/font_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace typestead::fonts {
namespace {

constexpr std::size_t kBlockSize = 16 * 1024;

}  // namespace

std::size_t MemorySource::read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  if (offset >= bytes_.size()) return 0;
  // Compares with what is left instead of adding offset and count, a sum that could overflow.
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - offset));
  std::memcpy(out, bytes_.data() + offset, n);
  return n;
}

std::expected<FileSource, std::string> FileSource::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // errno means something only if fstat failed; info is zeroed, so a failed call does not look
    // like a directory.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return std::unexpected(std::string(std::strerror(error)));
  }
  // The size is taken once, so bytes added to the file later are not served.
  return FileSource(fd, info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0);
}

FileSource::FileSource(FileSource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      block_(std::move(other.block_)),
      block_offset_(other.block_offset_) {}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileSource::read_direct(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end, or the file went away under us: what arrived counts
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t FileSource::read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  if (offset >= size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  if (count > kBlockSize / 2) return read_direct(offset, out, count);
  // A block of 16384 bytes at 1000 ends at 17384; 100 bytes at 17300 would reach 17400, so the
  // block is read anew from 17300.
  const bool cached = offset >= block_offset_ && offset + count <= block_offset_ + block_.size();
  if (!cached) {
    block_.resize(kBlockSize);
    block_offset_ = offset;
    // Shrinks the block to what arrived, so the check above never counts bytes that were not read.
    block_.resize(read_direct(offset, block_.data(), kBlockSize));
    count = std::min(count, block_.size());
  }
  std::memcpy(out, block_.data() + (offset - block_offset_), count);
  return count;
}

}  // namespace typestead::fonts
