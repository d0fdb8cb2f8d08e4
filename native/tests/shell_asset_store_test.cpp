/*
 * Packs short texts with Brotli while the test runs, lists them in tables of path, packed bytes
 * and unpacked size, and checks that they come back unchanged. The first two tests call lookup and
 * unpacking separately. The last one goes through the store's `bytes`, which unpacks an entry on
 * first request and hands out the same buffer afterwards. Failures come back as an error text
 * naming the entry, so tests check the result before reading it.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>
#include <vector>

#include "shell/embedded_assets.h"

namespace typestead {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
  // `size` goes into the encoder as the room in `out` and comes back as the number of bytes
  // written, so the vector can be trimmed only after the call.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<unsigned char> out(size);
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

TEST(AssetStoreTest, FindsExactKeysAndRestoresTheirBytes) {
  const std::string html = "<!doctype html><div id=\"root\"></div>";
  const std::string script(5000, 'x');
  auto packed_html = compress(html);
  auto packed_script = compress(script);
  const EmbeddedAsset table[] = {
      {"/assets/app.js", packed_script, script.size()},
      {"/index.html", packed_html, html.size()},
  };
  AssetStore store(table);
  ASSERT_NE(store.find("/index.html"), nullptr);
  EXPECT_EQ(inflate_asset(*store.find("/index.html")).value(), html);
  EXPECT_EQ(inflate_asset(*store.find("/assets/app.js")).value(), script);
  // A path one letter short, a leading folder and the empty path all give null, which a search by
  // prefix would get wrong.
  EXPECT_EQ(store.find("/index.htm"), nullptr);
  EXPECT_EQ(store.find("/assets"), nullptr);
  EXPECT_EQ(store.find(""), nullptr);
}

TEST(AssetStoreTest, ADamagedEntryIsAnErrorNotGarbage) {
  const std::string html = "<p>hello</p>";
  auto packed = compress(html);
  // Half the stream is gone while the stated size is still right, so it is the unpacking itself
  // that has to fail.
  packed.resize(packed.size() / 2);
  const EmbeddedAsset damaged{"/index.html", packed, html.size()};
  auto bytes = inflate_asset(damaged);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "embedded file /index.html is damaged");

  auto whole = compress(html);
  // This stream is whole and unpacks to 12 bytes, but the entry claims 15, so the length must be
  // compared even after a clean decode.
  const EmbeddedAsset wrong_size{"/index.html", whole, html.size() + 3};
  EXPECT_FALSE(inflate_asset(wrong_size));
}

TEST(AssetStoreTest, DecodesEachFileOnceAndSharesItsBytes) {
  const std::string script(200000, 'y');
  const std::string html = "<p>hi</p>";
  auto packed_script = compress(script);
  auto packed_html = compress(html);
  auto damaged = compress(html);
  damaged.resize(damaged.size() / 2);
  const EmbeddedAsset table[] = {
      {"/a.js", packed_script, script.size()},
      {"/bad.html", damaged, html.size()},
      {"/index.html", packed_html, html.size()},
  };
  AssetStore store(table);
  auto first = store.bytes(*store.find("/a.js"));
  auto again = store.bytes(*store.find("/a.js"));
  ASSERT_TRUE(first && again);
  EXPECT_EQ(**first, script);
  // The second request is answered from the first decoding: the very same bytes.
  EXPECT_EQ(first->get(), again->get());
  EXPECT_EQ(*store.bytes(*store.find("/index.html")).value(), html);

  // The damaged entry is asked for twice because a remembered failure must give the same error
  // again, not an empty success.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto bad = store.bytes(*store.find("/bad.html"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "embedded file /bad.html is damaged");
  }

  // A moved store keeps what it decoded.
  AssetStore moved(std::move(store));
  EXPECT_EQ(moved.bytes(*moved.find("/a.js")).value().get(), first->get());
}

}  // namespace
}  // namespace typestead
