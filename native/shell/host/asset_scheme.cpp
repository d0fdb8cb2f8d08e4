/*
 * Serves the app's embedded files to WebKit under the app's own URI scheme. Registration hands
 * WebKit a static callback, which recovers the object from its user data and passes the request
 * on. The lookup settles body, media type and status, and one shared tail builds the response, so
 * found, missing and failed assets all carry the content policy header.
 */
#include "shell/host/asset_scheme.h"

#include <cstdio>
#include <string_view>

#include "shell/app_identity.h"
#include "shell/asset_path.h"

namespace typestead {

void AssetScheme::register_on(WebKitWebContext* context) {
  const std::string scheme(kAssetScheme);
  // WebKit keeps the bare `this` pointer and no destroy callback is given, so this object must
  // outlive the context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &AssetScheme::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void AssetScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<AssetScheme*>(self)->answer(request);
}

void AssetScheme::answer(WebKitURISchemeRequest* request) const {
  std::string body;
  std::string_view media_type = "text/plain; charset=utf-8";
  guint status = 200;
  const char* reason = "OK";

  std::optional<std::string> key = asset_key_for_uri(webkit_uri_scheme_request_get_uri(request), kAssetScheme);
  const EmbeddedAsset* asset = key ? store_.find(*key) : nullptr;
  if (asset) {
    auto bytes = inflate_asset(*asset);
    if (bytes) {
      body = std::move(*bytes);
      media_type = media_type_for(asset->key);
    } else {
      // An asset that exists but cannot be inflated is a 500, not a 404, and its error text goes
      // both to standard error and into the body.
      std::fprintf(stderr, "[typestead] %s\n", bytes.error().c_str());
      status = 500;
      reason = "Internal Server Error";
      body = bytes.error();
    }
  } else {
    status = 404;
    reason = "Not Found";
    body = "Not found";
  }

  // g_bytes_new copies the body, so the stream stays readable after this function's local string
  // is gone.
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, status, reason);
  const std::string type(media_type);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", content_policy_.c_str());
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // The response takes ownership of the headers, which is why they are not unreferenced here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace typestead
