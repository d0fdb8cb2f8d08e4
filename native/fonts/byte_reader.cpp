/*
 * Checks the range with fits before loading; a read that does not fit returns an error naming its
 * offset. In 10 bytes, a u16 at 8 loads and one at 9 fails.
 */
#include "fonts/byte_reader.h"

namespace typestead::fonts {

std::expected<std::uint16_t, std::string> read_u16(Bytes data, std::size_t offset) {
  if (!fits(data, offset, 2)) {
    return std::unexpected("u16 read at " + std::to_string(offset) + " out of range");
  }
  return load_u16(data.data() + offset);
}

std::expected<std::uint32_t, std::string> read_u32(Bytes data, std::size_t offset) {
  if (!fits(data, offset, 4)) {
    return std::unexpected("u32 read at " + std::to_string(offset) + " out of range");
  }
  return load_u32(data.data() + offset);
}

}  // namespace typestead::fonts
