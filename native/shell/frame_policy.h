#pragma once
// Which documents may use the bridge and where the window may navigate. Only the window's main
// frame showing the app's own content is answered; iframes, about:blank, data: and blob:
// documents and pages navigated elsewhere are refused before any command runs.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace typestead {

enum class ContentMode { embedded, development };

// What the shell's isolated script reports about the document that sent a call. The page's own
// scripts cannot reach that script, so these facts cannot be forged by the page.
struct CallerFrame {
  bool top_level = false;
  std::string url;
};

// The origin ("scheme://host[:port]") of a hierarchical URL, or nothing for about:, data:,
// blob:, javascript: and anything unparsable.
std::optional<std::string> origin_of(std::string_view url);

// The origins of the app's own content in this mode.
std::span<const std::string_view> app_content_origins(ContentMode mode);

// True when `url` is the app's own content in this mode: the asset scheme's origin, or in
// development the development server (as localhost or 127.0.0.1).
bool is_app_content(std::string_view url, ContentMode mode);

// The refusal text for a call, or nothing when the call may run. `view_url` is the address the
// window's view currently shows.
std::optional<std::string> refuse_caller(const CallerFrame& caller, std::string_view view_url,
                                         ContentMode mode);

}  // namespace typestead
