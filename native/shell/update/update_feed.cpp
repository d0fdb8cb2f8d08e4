/*
 * Turns the feed's JSON into an offer for one target and decides whether it is a newer release.
 * parse_feed checks only the shape and stops at the first fault; check_offer then proves the
 * signed comment with the key and holds the feed's version against it. The address, size, date and
 * notes are not part of that comment and stay as the feed states them, and the downloaded file
 * still has to be checked with the signature carried in VerifiedOffer.
 */
#include "shell/update/update_feed.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace typestead::update {
namespace {

constexpr std::string_view kProduct = "typestead-student";

// "https://" (any case) followed by a host, and no spaces or control characters anywhere.
bool is_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // Also ensures that url[8], read below as the host's first character, exists.
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  const char host_start = url[scheme.size()];
  if (host_start == '/' || host_start == '?' || host_start == '#') return false;
  // The cast keeps bytes above 0x7f, as in UTF-8 text, from turning negative and being taken for
  // control characters where char is signed.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::expected<std::string, std::string> optional_text(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  // Absent and null both read as empty; a number or an object is a fault.
  if (it == object.end() || it->is_null()) return std::string();
  if (!it->is_string()) return std::unexpected(std::string("the update feed's \"") + name + "\" is not text.");
  return it->get<std::string>();
}

}  // namespace

std::expected<UpdateOffer, std::string> parse_feed(std::string_view json_text, std::string_view target) {
  if (json_text.size() > kMaxFeedBytes) return std::unexpected("the update feed is larger than 64 KiB.");
  // With exceptions off, malformed text comes back as a discarded value.
  const auto feed = nlohmann::json::parse(json_text, nullptr, false);
  if (feed.is_discarded() || !feed.is_object()) return std::unexpected("the update feed is not a JSON object.");

  UpdateOffer offer;
  const auto version = feed.find("version");
  if (version == feed.end() || !version->is_string()) {
    return std::unexpected("the update feed has no \"version\" text.");
  }
  offer.version = version->get<std::string>();
  // Checked but kept as text, because check_offer compares it character by character.
  if (auto parsed = parse_version(offer.version); !parsed) return std::unexpected("the update feed's version " + parsed.error());
  auto date = optional_text(feed, "date");
  if (!date) return std::unexpected(date.error());
  offer.date = *date;
  auto notes = optional_text(feed, "notes");
  if (!notes) return std::unexpected(notes.error());
  offer.notes = *notes;

  const auto platforms = feed.find("platforms");
  if (platforms == feed.end() || !platforms->is_object()) {
    return std::unexpected("the update feed has no \"platforms\" object.");
  }
  const auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object()) {
    return std::unexpected("the update feed has no release for " + std::string(target) + ".");
  }
  const auto url = entry->find("url");
  // The order matters: get_ref throws on a value that is not a string.
  if (url == entry->end() || !url->is_string() || !is_https_url(url->get_ref<const std::string&>())) {
    return std::unexpected("the update feed's download address for " + std::string(target) + " is not an https address.");
  }
  offer.url = url->get<std::string>();
  const auto size = entry->find("size");
  // Refuses -5, 1.0 and "12" as well as 0, since only whole numbers without a sign parse as
  // unsigned.
  if (size == entry->end() || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0) {
    return std::unexpected("the update feed's size for " + std::string(target) + " is not a positive whole number.");
  }
  offer.size = size->get<std::uint64_t>();
  const auto signature = entry->find("signature");
  if (signature == entry->end() || !signature->is_string()) {
    return std::unexpected("the update feed has no signature for " + std::string(target) + ".");
  }
  offer.signature_text = signature->get<std::string>();
  return offer;
}

std::expected<std::optional<VerifiedOffer>, std::string> check_offer(const UpdateOffer& offer, const MinisignKey& key,
                                                                     const Version& running, std::string_view target) {
  auto signature = parse_signature(offer.signature_text);
  if (!signature) return std::unexpected(signature.error());
  auto comment = authentic_trusted_comment(key, *signature);
  if (!comment) return std::unexpected(comment.error());

  // The signed comment is "typestead-student <version> <target>", single spaces, nothing else.
  const std::string expected_prefix = std::string(kProduct) + " ";
  const std::string expected_suffix = " " + std::string(target);
  const std::string& text = *comment;
  // The length test keeps the two ends from sharing a space. For the target linux-x86_64 they take
  // 18 and 13 characters; "typestead-student linux-x86_64" has 30 and matches both, but 30 is not
  // above 31, and the subtraction below would wrap.
  if (!text.starts_with(expected_prefix) || !text.ends_with(expected_suffix) ||
      text.size() <= expected_prefix.size() + expected_suffix.size()) {
    return std::unexpected("the update signature's trusted comment does not name a Typestead Student release for " +
                           std::string(target) + ".");
  }
  // "typestead-student 1.4.0 linux-x86_64" is 36 characters long, so the 5 from position 18 on are
  // left.
  const std::string signed_version =
      text.substr(expected_prefix.size(), text.size() - expected_prefix.size() - expected_suffix.size());
  auto version = parse_version(signed_version);
  if (!version) return std::unexpected("the update signature's version " + version.error());
  if (signed_version != offer.version) {
    return std::unexpected("the update signature is for version " + signed_version + ", but the feed offers " +
                           offer.version + ".");
  }
  // An equal or older release is no fault but an empty answer: while 1.4.0 is running, an offer of
  // 1.4.0 brings nothing.
  if (*version <= running) return std::optional<VerifiedOffer>();
  return std::optional<VerifiedOffer>(VerifiedOffer{offer, *version, std::move(*signature)});
}

}  // namespace typestead::update
