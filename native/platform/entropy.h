// The operating system's entropy source.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace typestead::platform {

// Fills `out` with random bytes; fails with the system's error text.
std::expected<void, std::string> fill_random(std::span<std::uint8_t> out);

}  // namespace typestead::platform
