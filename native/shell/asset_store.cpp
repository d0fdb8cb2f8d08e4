/*
 * Finds embedded files by key in a sorted table and hands out their decompressed bytes. A caller
 * passes the entry returned by `find` to `bytes`, which derives its cache slot from the entry's
 * address, calls `inflate_asset` while the slot is empty, and afterwards shares that one string.
 * One mutex guards the slots.
 */
#include "shell/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <utility>

namespace typestead {

const EmbeddedAsset* AssetStore::find(std::string_view key) const {
  auto it = std::lower_bound(table_.begin(), table_.end(), key,
                             [](const EmbeddedAsset& asset, std::string_view k) { return asset.key < k; });
  // The search stops at the first key not less than `key`, which may be a different, later one.
  if (it == table_.end() || it->key != key) return nullptr;
  return &*it;
}

std::expected<AssetStore::Decoded, std::string> AssetStore::bytes(const EmbeddedAsset& asset) const {
  // The entry must be an element of this table, not a copy: its address gives the slot.
  const size_t index = static_cast<size_t>(&asset - table_.data());
  // Held while decoding too, so two threads asking for one file do not both inflate it.
  std::lock_guard lock(mutex_);
  Decoded& kept = decoded_.at(index);
  if (!kept) {
    auto restored = inflate_asset(asset);
    if (!restored) return std::unexpected(std::move(restored.error()));
    kept = std::make_shared<const std::string>(std::move(*restored));
  }
  return kept;
}

std::expected<std::string, std::string> inflate_asset(const EmbeddedAsset& asset) {
  std::string bytes(asset.size, '\0');
  size_t decoded_size = asset.size;
  BrotliDecoderResult result = BrotliDecoderDecompress(
      asset.compressed.size(), asset.compressed.data(), &decoded_size,
      reinterpret_cast<uint8_t*>(bytes.data()));
  // A stream that ends early can still decode without error, so the size is compared as well.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != asset.size) {
    return std::unexpected("embedded file " + std::string(asset.key) + " is damaged");
  }
  return bytes;
}

}  // namespace typestead
