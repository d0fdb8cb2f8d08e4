#pragma once
// A read-only look at Adobe's CoreSync font folder and entitlement file, explaining why fonts are
// installed into the user's Fonts folder rather than into Adobe's list.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace typestead::fonts {

struct AdobeFontsProbe {
  bool livetype_present = false;
  std::uint64_t font_count = 0;
  std::vector<std::string> sample_families;
  bool has_server_state_hash = false;
  std::string verdict;
};

// The report for an entitlement file's text; the XML is searched as plain text, not parsed.
AdobeFontsProbe read_entitlements(std::string_view text, bool livetype_present);

// The report for the probe when the entitlement file is missing or unreadable.
AdobeFontsProbe empty_probe(bool livetype_present);

// Fails only with "could not resolve home directory". Never writes anything.
std::expected<AdobeFontsProbe, std::string> coresync_probe();

}  // namespace typestead::fonts
