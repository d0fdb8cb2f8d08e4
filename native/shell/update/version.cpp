/*
 * Reads a version strictly as three dot-separated 32-bit numbers and writes it back in the same
 * form, so whatever parses prints as the same text.
 */
#include "shell/update/version.h"

#include <charconv>

namespace typestead::update {
namespace {

// One number of the version: digits only, no leading zero unless it is "0", fits 32 bits.
bool parse_part(std::string_view digits, std::uint32_t& out) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
  // With non-digits refused here, overflow is what from_chars can still report: 4294967296 fails,
  // 4294967295 passes.
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

std::expected<Version, std::string> parse_version(std::string_view text) {
  const auto refuse = [&] {
    // Quotes at most 40 characters, so a huge input cannot swell the message.
    return std::unexpected("\"" + std::string(text.substr(0, 40)) + "\" is not a version of the form 1.2.3.");
  };
  const std::size_t first = text.find('.');
  if (first == std::string_view::npos) return refuse();
  const std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos) return refuse();
  Version version;
  if (!parse_part(text.substr(0, first), version.major) ||
      !parse_part(text.substr(first + 1, second - first - 1), version.minor) ||
      !parse_part(text.substr(second + 1), version.patch)) {
    return refuse();
  }
  return version;
}

std::string to_string(const Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

}  // namespace typestead::update
