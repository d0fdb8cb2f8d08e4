#pragma once
// The web UI compiled into the executable: one Brotli-compressed entry per file of the web build,
// keyed by its path under the web root ("/index.html", "/assets/index-3f2a.js").

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace typestead {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const unsigned char> compressed;
  size_t size = 0;  // the file's size before compression
};

// The table generated from the web build at compile time, sorted by key. Defined only in the shell
// executable.
std::span<const EmbeddedAsset> embedded_web_assets();

// Looks files up in a table sorted by key.
class AssetStore {
 public:
  explicit AssetStore(std::span<const EmbeddedAsset> table) : table_(table) {}
  const EmbeddedAsset* find(std::string_view key) const;
  size_t size() const { return table_.size(); }

 private:
  std::span<const EmbeddedAsset> table_;
};

// The file's bytes, or why they could not be restored.
std::expected<std::string, std::string> inflate_asset(const EmbeddedAsset& asset);

}  // namespace typestead
