/*
 * Fills a buffer with random bytes from the kernel in bounded pieces, stopping at the first error;
 * an empty buffer succeeds without a call.
 */
#include "platform/entropy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace typestead::platform {

std::expected<void, std::string> fill_random(std::span<std::uint8_t> out) {
  // getentropy hands out at most 256 bytes per call.
  for (std::size_t done = 0; done < out.size();) {
    // For 600 bytes the pieces are 256, 256 and 88.
    const std::size_t chunk = std::min<std::size_t>(256, out.size() - done);
    if (getentropy(out.data() + done, chunk) != 0) return std::unexpected(std::string(std::strerror(errno)));
    done += chunk;
  }
  return {};
}

}  // namespace typestead::platform
