#pragma once
// Minisign keys and signatures, checked with libsodium. A release is signed in the prehashed form
// ("ED": Ed25519 over the BLAKE2b-512 digest of the file), and the signature carries a trusted
// comment covered by a second, global signature. The check step trusts the comment once the global
// signature holds; the install step then checks the file itself against the same signature.
//
// Every error text mentions "signature" or "key" so the page can tell a signing fault from a
// network fault.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <sodium.h>

namespace typestead::update {

using KeyId = std::array<std::uint8_t, 8>;
using Digest = std::array<std::uint8_t, 64>;

struct MinisignKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: ", without the line feed
  std::array<std::uint8_t, 64> global_signature{};
};

// The public key file text: an "untrusted comment:" line, then the base64 key line.
std::expected<MinisignKey, std::string> parse_public_key(std::string_view file_text);

// The key as the build receives it: the whole public key file text, base64-encoded in one string.
std::expected<MinisignKey, std::string> parse_public_key_setting(std::string_view base64_file_text);

// The ".minisig" text. The legacy form (Ed25519 over the raw file) is refused: every release is
// signed prehashed, so meeting the legacy form means the signature did not come from our release.
std::expected<MinisignSignature, std::string> parse_signature(std::string_view file_text);

// Checks that `signature` was made by `key` and that its global signature covers the trusted
// comment; answers the trusted comment, which can then be believed.
std::expected<std::string, std::string> authentic_trusted_comment(const MinisignKey& key,
                                                                  const MinisignSignature& signature);

// BLAKE2b-512 of a file fed piece by piece, for downloads that are hashed while they arrive.
class DataDigest {
 public:
  DataDigest();
  void update(std::span<const std::uint8_t> bytes);
  Digest finish();

 private:
  crypto_generichash_state state_{};
};

// Checks the file's digest against the signature (and the trusted comment as above); answers the
// trusted comment.
std::expected<std::string, std::string> verify_digest(const MinisignKey& key, const MinisignSignature& signature,
                                                      const Digest& digest);

// The same for a file held in memory.
std::expected<std::string, std::string> verify_data(const MinisignKey& key, const MinisignSignature& signature,
                                                    std::span<const std::uint8_t> data);

}  // namespace typestead::update
