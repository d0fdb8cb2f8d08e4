#pragma once
// Bounded big-endian reads. Every offset that comes out of a font file goes through these, so a
// lying offset becomes an error text instead of a read past the buffer.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace typestead::fonts {

using Bytes = std::span<const std::uint8_t>;

std::expected<std::uint16_t, std::string> read_u16(Bytes data, std::size_t offset);
std::expected<std::uint32_t, std::string> read_u32(Bytes data, std::size_t offset);

// Unchecked forms for callers that have already validated the range.
inline std::uint16_t load_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t load_u32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
inline void store_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void store_u32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// True when `size` bytes starting at `offset` lie inside data (overflow-safe).
inline bool fits(Bytes data, std::uint64_t offset, std::uint64_t size) {
  return offset <= data.size() && size <= data.size() - offset;
}

}  // namespace typestead::fonts
