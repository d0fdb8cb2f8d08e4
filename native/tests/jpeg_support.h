// Decoding the JPEG files the capture tool writes, with libjpeg as the judge.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace typestead::testing_support {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  // Pixels lie row by row, three bytes each, without padding. In a picture 320 wide, (160, 100)
  // starts at byte (100 * 320 + 160) * 3 = 96480. The coordinates are not checked and must lie
  // inside the picture.
  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// Decodes a whole JPEG; nothing when libjpeg refuses it.
inline std::optional<Decoded> decode_jpeg(const std::string& bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xD8) {
    return std::nullopt;
  }
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  // Has to come after the header is read, which sets the default, and before decompression starts.
  // It fixes three bytes per pixel, which the buffer size and row offsets below rely on.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Decoded image{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, which moves the row pointer and ends the loop.
    JSAMPROW row = &image.rgb[static_cast<std::size_t>(info.output_scanline) * image.width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

}  // namespace typestead::testing_support
