#pragma once
// The update feed ("latest.json") and the decision whether it offers a release worth installing.
//
//   { "version": "0.4.11", "date": "2026-12-01T10:00:00Z", "notes": "…",
//     "platforms": { "linux-x86_64": { "url": "https://…/typestead-student-0.4.11.tar",
//                                      "size": 48213504,
//                                      "signature": "<the whole .minisig text>" } } }
//
// The plain "version" is only a hint: what decides is the version inside the signed trusted
// comment "typestead-student <version> <target>", which must equal the plain one.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shell/update/minisign.h"
#include "shell/update/version.h"

namespace typestead::update {

// A feed larger than this is refused unread.
inline constexpr std::size_t kMaxFeedBytes = 64 * 1024;

struct UpdateOffer {
  std::string version;         // as the feed writes it
  std::string date;            // empty when the feed has none
  std::string notes;           // empty when the feed has none
  std::string url;             // https only
  std::uint64_t size = 0;      // bytes of the signed archive
  std::string signature_text;  // the minisign signature of the archive
};

std::expected<UpdateOffer, std::string> parse_feed(std::string_view json_text, std::string_view target);

// An offer whose trusted comment is authentic. The install step checks the downloaded archive
// against exactly this signature.
struct VerifiedOffer {
  UpdateOffer offer;
  Version version;
  MinisignSignature signature;
};

// The offer's signature checked against the pinned key and its trusted comment against the plain
// version and target. Answers nothing when the signed release is not newer than `running` (the
// user is up to date; an old but genuine release replayed by the feed is simply ignored).
std::expected<std::optional<VerifiedOffer>, std::string> check_offer(const UpdateOffer& offer, const MinisignKey& key,
                                                                     const Version& running, std::string_view target);

}  // namespace typestead::update
