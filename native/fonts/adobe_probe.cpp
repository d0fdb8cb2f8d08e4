/*
 * Reports on Adobe's CoreSync folder by searching its entitlement file for fixed tags.
 * coresync_probe resolves the home folder, notes whether the livetype folder exists and reads the
 * file, then passes the text to read_entitlements. A file that cannot be read, or is not UTF-8,
 * yields empty_probe's zero counts instead of an error. The verdict is one of two fixed texts,
 * chosen by whether a state tag was found.
 */
#include "fonts/adobe_probe.h"

#include <sys/stat.h>

#include "fonts/face_bytes.h"
#include "fonts/font_roots.h"
#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace {

const char* const kHashVerdict =
    "READ-ONLY. entitlements.xml carries a server-side state hash Adobe's CoreSync verifies on every sync. "
    "Hand-injecting Typestead kits here corrupts the hash; CoreSync responds by wiping our entries and may force "
    "a re-sync that affects the user's real Adobe Fonts library. Stick with the auto-installer to ~/Library/Fonts "
    "which Adobe apps already pick up via CoreText.";
const char* const kNoHashVerdict =
    "no server-state hash detected. write injection is theoretically possible but Adobe's CoreSync has not been "
    "observed allowing it across multiple Creative Cloud versions. recommend: stick with the auto-installer.";

constexpr std::size_t kMaxSampleFamilies = 5;

// Counts matches that do not overlap, since each search resumes after the previous match. The
// needle must not be empty, or the search would never advance.
std::uint64_t count_occurrences(std::string_view text, std::string_view needle) {
  std::uint64_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Returns up to kMaxSampleFamilies names in file order, with repeats kept and XML entities left
// undecoded. For "<familyName>Futura</familyName>" start is 0 and end is 18, so the 6 characters
// from 12 are taken.
std::vector<std::string> sample_families(std::string_view text) {
  constexpr std::string_view open = "<familyName>", close = "</familyName>";
  std::vector<std::string> families;
  std::size_t at = 0;
  while (families.size() < kMaxSampleFamilies) {
    const std::size_t start = text.find(open, at);
    if (start == std::string_view::npos) break;
    const std::size_t end = text.find(close, start + open.size());
    // An unclosed tag ends the search but keeps the names already found.
    if (end == std::string_view::npos) break;
    families.emplace_back(text.substr(start + open.size(), end - start - open.size()));
    at = end + close.size();
  }
  return families;
}

}  // namespace

AdobeFontsProbe empty_probe(bool livetype_present) {
  return {livetype_present, 0, {}, false, kNoHashVerdict};
}

AdobeFontsProbe read_entitlements(std::string_view text, bool livetype_present) {
  const bool has_hash = text.find("<state>") != std::string_view::npos;
  return {livetype_present, count_occurrences(text, "<font>"), sample_families(text), has_hash,
          has_hash ? kHashVerdict : kNoHashVerdict};
}

std::expected<AdobeFontsProbe, std::string> coresync_probe() {
  const auto home = home_folder();
  if (!home) return std::unexpected("could not resolve home directory");
  const std::string livetype = adobe_livetype_folder(*home);
  struct stat info {};
  const bool present = ::stat(livetype.c_str(), &info) == 0;
  const auto file = read_whole_file(join_path(livetype, ".c/entitlements.xml"));
  if (!file) return empty_probe(present);
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  // Names are cut out at ASCII tags, so checking the whole text once keeps each sampled name valid
  // UTF-8 too.
  if (!is_valid_utf8(text)) return empty_probe(present);
  return read_entitlements(text, present);
}

}  // namespace typestead::fonts
