#pragma once
// Font bytes read by position. The scan reads a file only as far as the font reader asks (the
// table directory, then the tables a record needs), so a 60 MB collection costs a few pages.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "fonts/byte_reader.h"

namespace typestead::fonts {

class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies up to `count` bytes from `offset` into `out` and answers how many: fewer only at the
  // end of the bytes or when the file cannot be read any more.
  virtual std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) = 0;
};

class MemorySource final : public FontSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override;

 private:
  Bytes bytes_;
};

// An open font file. Readers ask for many short pieces close together (a header, then its
// records), so one block around the last read is kept and short reads inside it cost no call.
class FileSource final : public FontSource {
 public:
  // The error is the system's message.
  static std::expected<FileSource, std::string> open(const std::string& path);
  FileSource(FileSource&& other) noexcept;
  FileSource& operator=(FileSource&&) = delete;
  ~FileSource() override;

  std::uint64_t size() const override { return size_; }
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override;

 private:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::size_t read_direct(std::uint64_t offset, std::uint8_t* out, std::size_t count);

  int fd_;
  std::uint64_t size_;
  std::vector<std::uint8_t> block_;
  std::uint64_t block_offset_ = 0;
};

}  // namespace typestead::fonts
