#include "shell/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace typestead {

const EmbeddedAsset* AssetStore::find(std::string_view key) const {
  auto it = std::lower_bound(table_.begin(), table_.end(), key,
                             [](const EmbeddedAsset& asset, std::string_view k) { return asset.key < k; });
  if (it == table_.end() || it->key != key) return nullptr;
  return &*it;
}

std::expected<std::string, std::string> inflate_asset(const EmbeddedAsset& asset) {
  std::string bytes(asset.size, '\0');
  size_t decoded_size = asset.size;
  BrotliDecoderResult result = BrotliDecoderDecompress(
      asset.compressed.size(), asset.compressed.data(), &decoded_size,
      reinterpret_cast<uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.size) {
    return std::unexpected("embedded file " + std::string(asset.key) + " is damaged");
  }
  return bytes;
}

}  // namespace typestead
