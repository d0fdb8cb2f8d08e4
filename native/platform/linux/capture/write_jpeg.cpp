/*
 * Encodes RGB rows as a JPEG through libjpeg into a newly created file. Library errors jump back
 * into the writing function, which cleans up and returns the message. Once encoding has begun, a
 * failure also removes the partial file.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "capture_image.h"

namespace typestead::capture {
namespace {

struct ErrorManager {
  // Must stay the first member: on_error casts the library's pointer to it back to the whole
  // struct.
  jpeg_error_mgr base;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, manager->message);
  // The library does not expect error_exit to return, and its default handler would end the
  // process.
  std::longjmp(manager->escape, 1);
}

}  // namespace

std::expected<void, std::string> write_jpeg_exclusive(const std::string& path, const RgbImage& image) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected("cannot create " + path + ": " + std::strerror(errno));
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    return std::unexpected("cannot write " + path + ": " + std::strerror(errno));
  }

  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = on_error;
  // Set before the compressor is created, since that can fail too; the zeroed info makes
  // destroying it valid even then.
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    ::unlink(path.c_str());
    return std::unexpected("cannot write " + path + ": " + errors.message);
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed without padding: at width 100, scanline 2 starts at byte 600. The cast only
    // satisfies the library's type, as compression reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(&image.pixels[static_cast<std::size_t>(info.next_scanline) * image.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here.
  if (std::fclose(file) != 0) {
    ::unlink(path.c_str());
    return std::unexpected("cannot write " + path + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace typestead::capture
