/*
 * Checks the text of the content security policy: a fixed base, plus one SHA-256 source in
 * `script-src` for each script passed in. The first two tests compare the whole string, and the
 * last runs the real start-up scripts through the same function.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "shell/bridge_scripts.h"
#include "shell/content_policy.h"

namespace typestead {
namespace {

TEST(ContentPolicyTest, WithoutScriptsIsTheBasePolicy) {
  EXPECT_EQ(content_policy_with_scripts({}),
            "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'self'; "
            "form-action 'none'; frame-ancestors 'none'");
}

TEST(ContentPolicyTest, HashesGoIntoScriptSrcOnlyAndNoStyleSrcAppears) {
  std::array<std::string_view, 2> scripts{"", "abc"};
  // Known SHA-256 digests of "" and "abc", base64-encoded.
  EXPECT_EQ(content_policy_with_scripts(scripts),
            "script-src 'self' 'wasm-unsafe-eval' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=' "
            "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='; object-src 'none'; base-uri 'self'; "
            "form-action 'none'; frame-ancestors 'none'");
}

TEST(ContentPolicyTest, CoversBothInjectedStartUpScripts) {
  auto scripts = injected_start_up_scripts();
  std::string policy = content_policy_with_scripts(scripts);
  for (std::string_view script : scripts) {
    EXPECT_NE(policy.find(script_hash_source(script)), std::string::npos);
  }
  // The policy has no `default-src` to fall back on, so leaving out `style-src` means styles are
  // not restricted.
  EXPECT_EQ(policy.find("style-src"), std::string::npos);
}

}  // namespace
}  // namespace typestead
