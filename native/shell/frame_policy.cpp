/*
 * Decides whether a document counts as the app's own content by reducing its address to a
 * lowercase origin and comparing that with a fixed list for the content mode. The caller check
 * builds on this: it first rejects frames inside the page, then requires both the calling document
 * and the view to pass the same test. An address that yields no origin is refused.
 */
#include "shell/frame_policy.h"

#include <algorithm>
#include <array>

namespace typestead {
namespace {

constexpr std::array<std::string_view, 1> kEmbeddedOrigins{"typestead-ui://localhost"};
constexpr std::array<std::string_view, 2> kDevelopmentOrigins{"http://localhost:5175",
                                                              "http://127.0.0.1:5175"};

bool is_scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> origin_of(std::string_view url) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view scheme = url.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return std::nullopt;
  // A blob: address embeds its creator's origin after "blob:", but has no "://" right after the
  // scheme, so it never parses as an origin of its own here.
  std::string_view rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string origin;
  for (char c : scheme) origin.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  origin += "://";
  for (char c : authority) origin.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  return origin;
}

std::span<const std::string_view> app_content_origins(ContentMode mode) {
  if (mode == ContentMode::development) return kDevelopmentOrigins;
  return kEmbeddedOrigins;
}

bool is_app_content(std::string_view url, ContentMode mode) {
  std::optional<std::string> origin = origin_of(url);
  if (!origin) return false;
  const auto allowed = app_content_origins(mode);
  return std::any_of(allowed.begin(), allowed.end(), [&](std::string_view one) { return *origin == one; });
}

std::optional<std::string> refuse_caller(const CallerFrame& caller, std::string_view view_url,
                                         ContentMode mode) {
  if (!caller.top_level) {
    return std::string("refused: only the app's main window may call the shell, not a frame inside it");
  }
  // The sender's address and the view's address arrive separately, and one foreign address is
  // enough to refuse the call.
  if (!is_app_content(caller.url, mode) || !is_app_content(view_url, mode)) {
    return std::string("refused: this page is not the app's own content and may not call the shell");
  }
  return std::nullopt;
}

}  // namespace typestead
