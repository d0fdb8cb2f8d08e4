/*
 * Reads minisign key and signature texts into fixed-size arrays and checks them with libsodium.
 * Parsing looks only at form, so a parsed signature proves nothing until authentic_trusted_comment
 * or verify_digest has accepted it. Two Ed25519 signatures are checked with the same key: the
 * global one over the file signature and comment, then the file signature over the digest. A file
 * is hashed through DataDigest, in pieces or at once, before verify_digest is called.
 */
#include "shell/update/minisign.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace typestead::update {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// libsodium refuses to do anything before it is initialised; calling again is cheap and safe.
bool sodium_ready() { return sodium_init() >= 0; }

// The lines of a small text file; a final line feed does not add an empty line, and a carriage
// return before a line feed is dropped so a file saved with Windows line ends still reads.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The lines are views into text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed, end is npos and substr takes the rest, so an unfinished last line still
    // counts. "a\r\nb\n" gives "a" and "b", while an empty line in the middle is kept and upsets
    // the line counts the callers insist on.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Strict standard base64 of exactly `size` bytes: no spaces, no missing padding, nothing after it.
std::expected<std::vector<std::uint8_t>, int> decode_base64(std::string_view text, std::size_t size) {
  std::vector<std::uint8_t> bytes(size + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still reports
  // success, so end must be compared too. For 42 bytes the text has to be exactly 56 characters.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != size) {
    return std::unexpected(0);
  }
  bytes.resize(size);
  return bytes;
}

std::expected<std::vector<std::uint8_t>, int> decode_base64_any(std::string_view text) {
  // Four characters give at most three bytes, and the added 3 covers an incomplete group: 10
  // characters get room for 9 bytes.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::unexpected(0);
  }
  bytes.resize(length);
  return bytes;
}

// N comes from the target array, so the source must hold that many bytes; the exact lengths asked
// of decode_base64 ensure it.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, const std::uint8_t* from) {
  std::memcpy(out.data(), from, N);
}

}  // namespace

std::expected<MinisignKey, std::string> parse_public_key(std::string_view file_text) {
  if (!sodium_ready()) return std::unexpected("the signature library could not start.");
  const auto lines = split_lines(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return std::unexpected(
        "the update signature key is not a minisign public key (an untrusted comment line, then the key line).");
  }
  // Two algorithm bytes "Ed", the 8-byte key id, the 32-byte Ed25519 public key.
  const auto bytes = decode_base64(lines[1], 2 + 8 + 32);
  if (!bytes) return std::unexpected("the update signature key line is not 42 bytes of base64.");
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return std::unexpected("the update signature key is not an Ed25519 minisign key.");
  }
  MinisignKey key;
  copy_into(key.key_id, bytes->data() + 2);
  copy_into(key.public_key, bytes->data() + 10);
  return key;
}

std::expected<MinisignKey, std::string> parse_public_key_setting(std::string_view base64_file_text) {
  if (!sodium_ready()) return std::unexpected("the signature library could not start.");
  // There are two layers of base64: this one yields the two-line file text, whose second line
  // parse_public_key decodes again. The key is copied out, so file_text may go afterwards.
  const auto file_text = decode_base64_any(base64_file_text);
  if (!file_text) return std::unexpected("the update signature key setting is not base64.");
  return parse_public_key(std::string_view(reinterpret_cast<const char*>(file_text->data()), file_text->size()));
}

std::expected<MinisignSignature, std::string> parse_signature(std::string_view file_text) {
  if (!sodium_ready()) return std::unexpected("the signature library could not start.");
  const auto lines = split_lines(file_text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return std::unexpected(
        "the update signature is not a minisign signature (untrusted comment, signature, trusted comment, "
        "global signature).");
  }
  // Two algorithm bytes, the 8-byte key id, the 64-byte Ed25519 signature.
  const auto bytes = decode_base64(lines[1], 2 + 8 + 64);
  if (!bytes) return std::unexpected("the update signature line is not 74 bytes of base64.");
  // Only the case of the second letter separates the two forms, so the legacy one gets its own
  // answer before the general refusal.
  if ((*bytes)[0] == 'E' && (*bytes)[1] == 'd') {
    return std::unexpected("the update signature uses the legacy unhashed form, which releases never use.");
  }
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'D') {
    return std::unexpected("the update signature uses an algorithm other than Ed25519 over BLAKE2b-512.");
  }
  const auto global = decode_base64(lines[3], 64);
  if (!global) return std::unexpected("the update signature's global signature is not 64 bytes of base64.");

  MinisignSignature signature;
  copy_into(signature.key_id, bytes->data() + 2);
  copy_into(signature.signature, bytes->data() + 10);
  // Still unproven at this point. Line ends are already stripped, so they do not enter the bytes
  // the global signature is checked over.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_into(signature.global_signature, global->data());
  return signature;
}

std::expected<std::string, std::string> authentic_trusted_comment(const MinisignKey& key,
                                                                  const MinisignSignature& signature) {
  if (!sodium_ready()) return std::unexpected("the signature library could not start.");
  // Equal ids prove nothing, as the id is outside the signed bytes; this only gives a clearer
  // answer than the failed check below would.
  if (signature.key_id != key.key_id) {
    return std::unexpected("the update signature was made with a different key than this build trusts.");
  }
  // The global signature covers the file signature followed by the trusted comment text.
  std::vector<std::uint8_t> covered(signature.signature.begin(), signature.signature.end());
  covered.insert(covered.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), covered.data(), covered.size(),
                                  key.public_key.data()) != 0) {
    return std::unexpected("the update signature's trusted comment does not match its global signature.");
  }
  return signature.trusted_comment;
}

DataDigest::DataDigest() {
  sodium_ready();
  // The output length is mixed into BLAKE2b from the start, so it must equal the 64 bytes that
  // finish() asks for.
  crypto_generichash_init(&state_, nullptr, 0, crypto_generichash_BYTES_MAX);
}

void DataDigest::update(std::span<const std::uint8_t> bytes) {
  crypto_generichash_update(&state_, bytes.data(), bytes.size());
}

// Ends the hash: use one object per file and add nothing after this.
Digest DataDigest::finish() {
  Digest digest{};
  crypto_generichash_final(&state_, digest.data(), digest.size());
  return digest;
}

std::expected<std::string, std::string> verify_digest(const MinisignKey& key, const MinisignSignature& signature,
                                                      const Digest& digest) {
  // The comment comes first, so a wrong key or an altered comment is reported before the file is
  // judged.
  auto comment = authentic_trusted_comment(key, signature);
  if (!comment) return comment;
  // The signed message is the 64-byte digest itself, not the file.
  if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                  key.public_key.data()) != 0) {
    return std::unexpected("the update file does not match its signature.");
  }
  return comment;
}

std::expected<std::string, std::string> verify_data(const MinisignKey& key, const MinisignSignature& signature,
                                                    std::span<const std::uint8_t> data) {
  DataDigest digest;
  digest.update(data);
  return verify_digest(key, signature, digest.finish());
}

}  // namespace typestead::update
