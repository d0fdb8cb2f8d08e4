/*
 * Builds the content security policy by inserting one SHA-256 source per injected script into the
 * `script-src` list, after its fixed sources and before the next directive.
 */
#include "shell/content_policy.h"

#include <glib.h>

#include <memory>

namespace typestead {

std::string script_hash_source(std::string_view script) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(
      g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(script.data()),
                    static_cast<gssize>(script.size()));
  guint8 digest[32];
  // Goes in as the buffer's size and comes back as the number of bytes written, 32 for SHA-256.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum.get(), digest, &length);
  std::unique_ptr<gchar, decltype(&g_free)> encoded(g_base64_encode(digest, length), &g_free);
  return "'sha256-" + std::string(encoded.get()) + "'";
}

std::string content_policy_with_scripts(std::span<const std::string_view> injected_scripts) {
  // Must stay the exact beginning of `kBaseContentPolicy`, since its length marks where the hashes
  // are inserted.
  constexpr std::string_view kScriptSources = "script-src 'self' 'wasm-unsafe-eval'";
  std::string policy(kScriptSources);
  for (std::string_view script : injected_scripts) {
    policy += ' ';
    policy += script_hash_source(script);
  }
  // The remainder begins with the semicolon that closes `script-src`.
  policy += kBaseContentPolicy.substr(kScriptSources.size());
  return policy;
}

}  // namespace typestead
