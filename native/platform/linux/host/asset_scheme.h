#pragma once
// Serves the embedded web UI under the app's own scheme. WebKit treats the scheme as secure and
// CORS-enabled, so the page at typestead-ui://localhost is a secure context and can load its
// module scripts. Every answer, errors included, carries the content security policy. Besides
// the embedded files it serves the library's fonts and scan to the app's own page
// (shell/font_route.h).

#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <string_view>

#include "shell/embedded_assets.h"

namespace typestead {

class AssetScheme {
 public:
  // `font_token` opens "/font/<token>/..." to the app's page without the loader's header (empty:
  // no address is opened that way).
  AssetScheme(AssetStore store, std::string content_policy, std::string font_token)
      : store_(std::move(store)), content_policy_(std::move(content_policy)), font_token_(std::move(font_token)) {}

  // Registers the scheme on `context`; this object must outlive it.
  void register_on(WebKitWebContext* context);
  // Told the key of each embedded file as it is answered (the start-up benchmark's milestones).
  void on_served(std::function<void(std::string_view key)> served) { served_ = std::move(served); }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void answer(WebKitURISchemeRequest* request) const;
  // "/font/<escaped font id>" (or "/font/<token>/<escaped font id>"): the face's bytes as the font
  // commands load them;
  // "/library-scan": the library scan, one record per line.
  void answer_from_files(WebKitURISchemeRequest* request) const;

  AssetStore store_;
  std::string content_policy_;
  std::string font_token_;
  std::function<void(std::string_view key)> served_;
};

}  // namespace typestead
