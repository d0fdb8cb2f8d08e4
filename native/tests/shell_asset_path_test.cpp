/*
 * Checks how a request from the user interface is turned into an asset to serve. A path, or a
 * whole URI under the given scheme, becomes a key such as "/index.html", or nothing when it is
 * refused; a key's extension then decides its media type. The path rules are tested as a table of
 * cases, while the URI and media type tests list their expectations directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/asset_path.h"

namespace typestead {
namespace {

struct PathCase {
  // Doubles as the suffix of the test's name, so it must be unique and may hold only letters,
  // digits and underscores.
  const char* name;
  std::string raw;
  // Empty means the path must be refused.
  std::optional<std::string> key;
};

class AssetPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPathTest, MapsRequestPathToTableKey) {
  EXPECT_EQ(asset_key_for_path(GetParam().raw), GetParam().key);
}

// Escapes are decoded, so "%20" becomes a space, but an escaped dot, slash, backslash or NUL is
// refused even where the plain character would be allowed, as in "/index%2ehtml". Empty segments
// are refused too, though an empty path means the start page. The raw NUL case passes its length,
// 11 + 1 + 3 = 15, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetPathTest,
    ::testing::Values(
        PathCase{"root_is_start_page", "/", "/index.html"},
        PathCase{"empty_is_start_page", "", "/index.html"},
        PathCase{"plain_file", "/index.html", "/index.html"},
        PathCase{"nested_file", "/assets/index-3f2a.js", "/assets/index-3f2a.js"},
        PathCase{"escaped_space_decodes", "/fixtures/My%20Font.ttf", "/fixtures/My Font.ttf"},
        PathCase{"dot_dot_segment", "/../etc/passwd", std::nullopt},
        PathCase{"dot_dot_inside", "/assets/../index.html", std::nullopt},
        PathCase{"trailing_dot_dot", "/assets/..", std::nullopt},
        PathCase{"dot_segment", "/./index.html", std::nullopt},
        PathCase{"escaped_dots_lower", "/%2e%2e/etc/passwd", std::nullopt},
        PathCase{"escaped_dots_upper", "/%2E%2E/etc/passwd", std::nullopt},
        PathCase{"escaped_single_dot_in_name", "/index%2ehtml", std::nullopt},
        PathCase{"escaped_slash", "/assets%2findex.js", std::nullopt},
        PathCase{"escaped_slash_upper", "/assets%2Findex.js", std::nullopt},
        PathCase{"escaped_backslash", "/assets%5c..%5cindex.js", std::nullopt},
        PathCase{"raw_backslash", "/assets\\index.js", std::nullopt},
        PathCase{"escaped_nul", "/index.html%00.js", std::nullopt},
        PathCase{"raw_nul", std::string("/index.html\0.js", 15), std::nullopt},
        PathCase{"bad_escape", "/index%zz", std::nullopt},
        PathCase{"truncated_escape", "/index%2", std::nullopt},
        PathCase{"double_slash", "//etc/passwd", std::nullopt},
        PathCase{"trailing_slash", "/assets/", std::nullopt},
        PathCase{"relative", "index.html", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The host must match exactly, so a longer name or a port is refused. The rest passes through the
// path rules: "/index.html?x=1#top" is cut to "/index.html", and the escaped dots in the last case
// are still refused.
TEST(AssetUriTest, AcceptsOnlyTheLocalhostHostAndDropsQueryAndFragment) {
  EXPECT_EQ(asset_key_for_uri("typestead-ui://localhost/index.html?x=1#top", "typestead-ui"), "/index.html");
  EXPECT_EQ(asset_key_for_uri("typestead-ui://localhost", "typestead-ui"), "/index.html");
  EXPECT_EQ(asset_key_for_uri("typestead-ui://localhost.evil/index.html", "typestead-ui"), std::nullopt);
  EXPECT_EQ(asset_key_for_uri("typestead-ui://localhost:8080/index.html", "typestead-ui"), std::nullopt);
  EXPECT_EQ(asset_key_for_uri("typestead-ui://other/index.html", "typestead-ui"), std::nullopt);
  EXPECT_EQ(asset_key_for_uri("http://localhost/index.html", "typestead-ui"), std::nullopt);
  EXPECT_EQ(asset_key_for_uri("typestead-ui://localhost/%2e%2e/x?y", "typestead-ui"), std::nullopt);
}

// Case does not matter, and only the text after the last dot of the file name counts:
// "pdf.worker.mjs" is a script, while the dot in the folder "dir.v2" gives LICENSE no extension.
TEST(MediaTypeTest, FollowsTheExtension) {
  EXPECT_EQ(media_type_for("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(media_type_for("/assets/app.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(media_type_for("/assets/pdf.worker.mjs"), "text/javascript; charset=utf-8");
  EXPECT_EQ(media_type_for("/favicon.svg"), "image/svg+xml");
  EXPECT_EQ(media_type_for("/fixtures/Chewy-Regular.ttf"), "font/ttf");
  EXPECT_EQ(media_type_for("/assets/x.woff2"), "font/woff2");
  EXPECT_EQ(media_type_for("/assets/x.wasm"), "application/wasm");
  EXPECT_EQ(media_type_for("/LICENSE"), "application/octet-stream");
  EXPECT_EQ(media_type_for("/dir.v2/LICENSE"), "application/octet-stream");
}

}  // namespace
}  // namespace typestead
