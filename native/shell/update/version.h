#pragma once
// Release versions as plain numbers "major.minor.patch", compared number by number so that 0.4.10
// is newer than 0.4.9. Anything else (pre-release tags, leading zeros, spaces) is refused rather
// than guessed at: an update decision never rests on a version we had to interpret.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace typestead::update {

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  auto operator<=>(const Version&) const = default;
};

std::expected<Version, std::string> parse_version(std::string_view text);

std::string to_string(const Version& version);

}  // namespace typestead::update
