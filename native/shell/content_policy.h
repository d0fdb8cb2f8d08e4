#pragma once
// The content security policy sent with every page the shell serves.

#include <span>
#include <string>
#include <string_view>

namespace typestead {

// The policy without the shell's own scripts.
inline constexpr std::string_view kBaseContentPolicy =
    "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'self'; "
    "form-action 'none'; frame-ancestors 'none'";

// "'sha256-<base64>'" for a script's exact source text.
std::string script_hash_source(std::string_view script);

// The base policy with one hash per injected script appended to "script-src". Nothing is added
// to "style-src": the page's inline styles and its web-font stylesheet stay unrestricted.
std::string content_policy_with_scripts(std::span<const std::string_view> injected_scripts);

}  // namespace typestead
