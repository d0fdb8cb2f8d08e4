#pragma once
// The web UI compiled into the executable: one Brotli-compressed entry per file of the web build,
// keyed by its path under the web root ("/index.html", "/assets/index-3f2a.js").

#include <cstddef>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace typestead {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const unsigned char> compressed;
  size_t size = 0;  // the file's size before compression
};

// The table generated from the web build at compile time, sorted by key. Defined only in the shell
// executable.
std::span<const EmbeddedAsset> embedded_web_assets();

// Looks files up in a table sorted by key and restores their bytes. Each file is decoded the first
// time it is asked for and then kept: a page load asks for the same scripts, styles and fonts again
// and again, and decoding is the costly part of answering. Safe to use from several threads.
class AssetStore {
 public:
  using Decoded = std::shared_ptr<const std::string>;

  explicit AssetStore(std::span<const EmbeddedAsset> table) : table_(table), decoded_(table.size()) {}
  AssetStore(AssetStore&& other) noexcept : table_(other.table_), decoded_(std::move(other.decoded_)) {}
  const EmbeddedAsset* find(std::string_view key) const;
  size_t size() const { return table_.size(); }

  // The bytes of an entry of this store's table (as `find` answers it), shared with every earlier
  // and later caller; or why they could not be restored (tried again on the next call).
  std::expected<Decoded, std::string> bytes(const EmbeddedAsset& asset) const;

 private:
  std::span<const EmbeddedAsset> table_;
  mutable std::mutex mutex_;
  mutable std::vector<Decoded> decoded_;  // by position in the table
};

// The file's bytes, or why they could not be restored.
std::expected<std::string, std::string> inflate_asset(const EmbeddedAsset& asset);

}  // namespace typestead
