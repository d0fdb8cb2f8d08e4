#pragma once
// The one way the font commands open a file the page names. A font id is only a path, so a page
// bug or an injected script could name "/etc/passwd#0"; only a regular file (links followed) that
// starts with a font signature is opened, and nothing past its first four bytes is read before
// that holds. Fifos and devices are refused from their status, without being opened.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/byte_reader.h"

namespace typestead::fonts {

// True when the data begins with the signature of a TrueType ("\0\1\0\0" or "true"), OpenType
// ("OTTO"), collection ("ttcf"), WOFF ("wOFF") or WOFF2 ("wOF2") file.
bool starts_as_font(Bytes data);

// "not a font file: <path>", the path shown as UTF-8.
std::string not_a_font_text(std::string_view path);

struct FontFileError {
  bool not_a_font = false;  // true: `text` is the refusal; false: `text` is the system's message
  std::string text;
};

// An open regular file that starts as a font. Owns its descriptor.
class FontFile {
 public:
  explicit FontFile(int fd) : fd_(fd) {}
  FontFile(FontFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FontFile& operator=(FontFile&&) = delete;
  FontFile(const FontFile&) = delete;
  ~FontFile();

  // The whole file; the error is the system's message.
  std::expected<std::vector<std::uint8_t>, std::string> read_all() const;

 private:
  int fd_;
};

std::expected<FontFile, FontFileError> open_font_file(const std::string& path);

// The text a font command answers: the refusal as it stands, a system message as "read failed: …".
std::string read_failure_text(const FontFileError& error);

}  // namespace typestead::fonts
