// The font route of the asset scheme: which id an address names (escaped by the page with
// encodeURIComponent), who is served, and the media type of what is sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/font_route.h"

namespace typestead {
namespace {

constexpr std::string_view kScheme = "typestead-ui";

// The query and fragment are cut off before the escapes are decoded: `a%2fb?cache=1#top` gives
// `a/b`, while an escaped `%23` or `%3F` stays in the id as an ordinary character.
TEST(FontRoute, DecodesTheIdTheLoaderEscaped) {
  struct Case {
    std::string uri;
    // Empty when the address names no usable id: another scheme, host or route, nothing after the
    // prefix, a broken escape, or an escaped null byte.
    std::optional<std::string> id;
  };
  const std::vector<Case> cases{
      {"typestead-ui://localhost/font/%2Fusr%2Fshare%2Ffonts%2FDejaVuSans.ttf%230", "/usr/share/fonts/DejaVuSans.ttf#0"},
      // What encodeURIComponent makes of "#", "%", "?", spaces and "é" in a path.
      {"typestead-ui://localhost/font/%2Fhome%2Fada%2F50%25%20off%20%232%2FCaf%C3%A9%3F.ttc%231",
       "/home/ada/50% off #2/Café?.ttc#1"},
      // Dot segments are only text inside an id: the font commands decide what a path may be.
      {"typestead-ui://localhost/font/%2Ff%2F..%2Fx.ttf%230", "/f/../x.ttf#0"},
      {"typestead-ui://localhost/font/a%2fb?cache=1#top", "a/b"},
      {"typestead-ui://localhost/font/", std::nullopt},
      {"typestead-ui://localhost/font/bad%2", std::nullopt},
      {"typestead-ui://localhost/font/bad%zz", std::nullopt},
      {"typestead-ui://localhost/font/nul%00.ttf", std::nullopt},
      {"typestead-ui://localhost/fonts/x.ttf", std::nullopt},
      {"typestead-ui://elsewhere/font/x.ttf", std::nullopt},
      {"https://localhost/font/x.ttf", std::nullopt},
      // After a token: the id is what follows its "/".
      {"typestead-ui://localhost/font/0f3a/%2Fusr%2Fx.ttf%230", "/usr/x.ttf#0"},
      {"typestead-ui://localhost/font/0f3a/", std::nullopt},
  };
  // An address that yields an id must also count as a font address. The reverse does not hold:
  // `bad%zz` belongs to the route but has no id.
  for (const Case& c : cases) {
    EXPECT_EQ(font_id_for_uri(c.uri, kScheme), c.id) << c.uri;
    if (c.id) {
      EXPECT_TRUE(is_font_uri(c.uri, kScheme)) << c.uri;
    }
  }
  EXPECT_TRUE(is_font_uri("typestead-ui://localhost/font/bad%zz", kScheme)) << "answered as a font, never as an asset";
  EXPECT_FALSE(is_font_uri("typestead-ui://localhost/fonts/x.ttf", kScheme));
}

TEST(FontRoute, ReadsTheTokenBeforeTheId) {
  // The token is the path segment before an unescaped slash. In `/font/%2Fx.ttf%230` the slash of
  // the id is escaped, so there is no such segment and the token is empty, the same answer as for
  // an empty segment or another route.
  EXPECT_EQ(font_address_token("typestead-ui://localhost/font/0f3a/%2Fx.ttf%230", kScheme), "0f3a");
  EXPECT_EQ(font_address_token("typestead-ui://localhost/font/%2Fx.ttf%230", kScheme), "");
  EXPECT_EQ(font_address_token("typestead-ui://localhost/font//%2Fx.ttf%230", kScheme), "");
  EXPECT_EQ(font_address_token("typestead-ui://localhost/fonts/0f3a/x", kScheme), "");
  // The prefix is a path without scheme or host and ends in a slash, ready for an escaped id to
  // follow.
  EXPECT_EQ(font_route_prefix("0f3a"), "/font/0f3a/");
}

TEST(FontRoute, ServesOnlyTheLoaderOfTheAppsOwnPage) {
  // One wording covers every refusal about who is asking; a wrong method has its own.
  const std::string refused = "refused: fonts are served only to the app's own page";
  struct Case {
    const char* label;
    // In order: the method, the address of the page in the view, whether the request carries the
    // loader's mark, and whether it names the token. Either of the last two is enough, provided
    // the method is GET and the view shows the app's own page.
    FontRequest request;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases{
      {"the loader", {"GET", "typestead-ui://localhost/index.html", true}, std::nullopt},
      {"unmarked: markup or a plain fetch", {"GET", "typestead-ui://localhost/", false}, refused},
      {"view navigated elsewhere", {"GET", "https://example.com/", true}, refused},
      {"development page", {"GET", "http://localhost:5175/", true}, refused},
      {"no page yet", {"GET", "", true}, refused},
      {"preflight", {"OPTIONS", "typestead-ui://localhost/", true}, "refused: fonts are only read, never sent"},
      {"the page's own font load, naming the token", {"GET", "typestead-ui://localhost/", false, true}, std::nullopt},
      {"the token from a view navigated elsewhere", {"GET", "https://example.com/", false, true}, refused},
  };
  for (const Case& c : cases) EXPECT_EQ(refuse_font_request(c.request), c.refusal) << c.label;
}

TEST(FontRoute, NamesTheMediaTypeFromTheSignature) {
  // The first four bytes decide, and the extra 9 in the first row shows that later bytes do not
  // matter. TrueType has two signatures, 0 1 0 0 and `true`, which give the same type.
  const std::vector<std::pair<std::vector<std::uint8_t>, std::string_view>> cases{
      {{0, 1, 0, 0, 9}, "font/ttf"},     {{'t', 'r', 'u', 'e'}, "font/ttf"},  {{'O', 'T', 'T', 'O'}, "font/otf"},
      {{'t', 't', 'c', 'f'}, "font/collection"}, {{'w', 'O', 'F', 'F'}, "font/woff"}, {{'w', 'O', 'F', '2'}, "font/woff2"},
  };
  for (const auto& [bytes, type] : cases) EXPECT_EQ(font_media_type(bytes), type) << type;
}

}  // namespace
}  // namespace typestead

namespace typestead {
namespace {

// The whole path must match. A query may follow, but a longer word or a further segment makes it
// another address. `kScheme` is visible here because all unnamed namespaces in one source file are
// the same one.
TEST(LibraryScanRoute, NamesOnlyTheScanAddress) {
  EXPECT_TRUE(is_library_scan_uri("typestead-ui://localhost/library-scan", kScheme));
  EXPECT_TRUE(is_library_scan_uri("typestead-ui://localhost/library-scan?again=1", kScheme));
  EXPECT_FALSE(is_library_scan_uri("typestead-ui://localhost/library-scanner", kScheme));
  EXPECT_FALSE(is_library_scan_uri("typestead-ui://localhost/library-scan/x", kScheme));
}

}  // namespace
}  // namespace typestead
