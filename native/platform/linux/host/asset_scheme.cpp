/*
 * Answers the web view's requests for the app's own scheme. Embedded files are looked up and
 * answered at once on the calling thread, while fonts and the library scan first pass a check of
 * who is asking and are then read on a worker. Both paths build a SchemeAnswer and end in finish,
 * which adds the shared headers and gives up the body. Bodies are GBytes that own their storage,
 * so they can outlive the function that made them.
 */
#include "platform/linux/host/asset_scheme.h"

#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/face_bytes.h"
#include "fonts/font_json.h"
#include "fonts/font_roots.h"
#include "fonts/library_scan.h"
#include "shell/app_identity.h"
#include "shell/asset_path.h"
#include "shell/font_route.h"

namespace typestead {
namespace {

// One answer of the scheme. The body is handed to WebKit without a copy.
struct SchemeAnswer {
  guint status = 200;
  const char* reason = "OK";
  std::string media_type;
  GBytes* body = nullptr;  // owned
};

// Copies the text, so a temporary string or an error message may be passed.
GBytes* text_body(const std::string& text) { return g_bytes_new(text.data(), text.size()); }

GBytes* vector_body(std::vector<std::uint8_t>&& bytes) {
  // The vector moves to the heap so that its storage lives as long as the GBytes. The last unref
  // runs the lambda, which deletes the vector and its bytes together.
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
}

// Consumes the answer: body must not be null, and its one reference is released here once the
// stream holds its own. WebKit takes over the headers, which is why they are not released, while
// the response is.
void finish(WebKitURISchemeRequest* request, SchemeAnswer answer, const std::string& content_policy) {
  const gsize size = g_bytes_get_size(answer.body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(answer.body);
  g_bytes_unref(answer.body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, answer.status, answer.reason);
  webkit_uri_scheme_response_set_content_type(response, answer.media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", content_policy.c_str());
  soup_message_headers_append(headers, "Content-Type", answer.media_type.c_str());
  // Fonts are read afresh each time (the file may have changed) and never held in the cache.
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// An embedded file's decoded bytes, shared with the store rather than copied.
GBytes* decoded_body(AssetStore::Decoded bytes) {
  // Keeps the handle itself on the heap, so the bytes it refers to stay alive until WebKit has
  // finished with the body.
  auto* owned = new AssetStore::Decoded(std::move(bytes));
  return g_bytes_new_with_free_func((*owned)->data(), (*owned)->size(),
                                    [](gpointer data) { delete static_cast<AssetStore::Decoded*>(data); }, owned);
}

SchemeAnswer font_answer(const std::string& font_id) {
  auto bytes = fonts::load_face_bytes(font_id);
  if (!bytes) {
    return {404, "Not Found", "text/plain; charset=utf-8", text_body(bytes.error())};
  }
  // The type is worked out before the bytes are moved into the body; afterwards the vector would
  // have nothing left to inspect.
  std::string type(font_media_type(*bytes));
  return {200, "OK", std::move(type), vector_body(std::move(*bytes))};
}

SchemeAnswer scan_answer() {
  // The pieces are gathered on the heap so that the finished text can become the body without a
  // copy.
  auto* lines = new std::string;
  const auto written = fonts::write_library(fonts::font_roots(fonts::home_folder()), fonts::LibraryLayout::lines,
                                            [lines](std::string_view piece) { *lines += piece; });
  if (!written) {
    // A scan that fails part way is thrown away whole, so the page gets an error and not a
    // shortened list.
    delete lines;
    return {500, "Internal Server Error", "text/plain; charset=utf-8", text_body(written.error())};
  }
  // Wrapped only after the last piece is added, because appending can move the string's storage
  // and change its size.
  GBytes* body = g_bytes_new_with_free_func(lines->data(), lines->size(),
                                            [](gpointer data) { delete static_cast<std::string*>(data); }, lines);
  return {200, "OK", "application/x-ndjson", body};
}

// Carries one request across threads: the worker runs work and stores answer, then the completion
// callback takes answer out. The two never touch it at the same time, so it needs no lock.
struct WorkerJob {
  std::function<SchemeAnswer()> work;
  SchemeAnswer answer;
};

}  // namespace

void AssetScheme::register_on(WebKitWebContext* context) {
  const std::string scheme(kAssetScheme);
  // The callback is a plain function, so this object travels as user data. No destroy function is
  // given: the context does not own it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &AssetScheme::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void AssetScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<AssetScheme*>(self)->answer(request);
}

void AssetScheme::answer(WebKitURISchemeRequest* request) const {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // These two addresses have no entry in the embedded store and may be slow to read, so they
  // branch off before the lookup.
  if (is_font_uri(uri, kAssetScheme) || is_library_scan_uri(uri, kAssetScheme)) {
    answer_from_files(request);
    return;
  }
  SchemeAnswer answer{200, "OK", "", nullptr};
  std::optional<std::string> key = asset_key_for_uri(uri, kAssetScheme);
  // An address that yields no key and a key that is not in the store both end as the same 404.
  const EmbeddedAsset* asset = key ? store_.find(*key) : nullptr;
  if (asset) {
    auto bytes = store_.bytes(*asset);
    if (bytes) {
      answer.media_type = std::string(media_type_for(asset->key));
      answer.body = decoded_body(std::move(*bytes));
    } else {
      std::fprintf(stderr, "[typestead] %s\n", bytes.error().c_str());
      answer = {500, "Internal Server Error", "text/plain; charset=utf-8", text_body(bytes.error())};
    }
  } else {
    answer = {404, "Not Found", "text/plain; charset=utf-8", text_body("Not found")};
  }
  finish(request, std::move(answer), content_policy_);
  // Reported after the request has been finished, so the listener's work does not delay the
  // answer. Fonts and scans returned earlier and are not reported.
  if (served_ && asset) served_(asset->key);
}

// Fonts and the scan are read on a worker thread (a collection can be tens of megabytes, a
// library thousands of files) and answered on the main thread, which WebKit requires. Both go
// only to the app's own page, asking as the loader (or, for a font, naming this run's token).
void AssetScheme::answer_from_files(WebKitURISchemeRequest* request) const {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* view_uri = view ? webkit_web_view_get_uri(view) : nullptr;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only font addresses can carry a token; a scan request gets an empty one.
  const std::string_view token = is_font_uri(uri, kAssetScheme) ? font_address_token(uri, kAssetScheme) : "";
  const FontRequest who{method ? method : "GET", view_uri ? view_uri : "",
                        headers && soup_message_headers_get_one(headers, std::string(kFontRequestHeader).c_str()),
                        !font_token_.empty() && token == font_token_};
  // Comes before the font id is decoded and before any file is read, so a refused caller costs no
  // disk work and learns nothing about the id.
  if (auto refusal = refuse_font_request(who)) {
    finish(request, {403, "Forbidden", "text/plain; charset=utf-8", text_body(*refusal)}, content_policy_);
    return;
  }
  std::function<SchemeAnswer()> work = scan_answer;
  if (!is_library_scan_uri(uri, kAssetScheme)) {
    auto font_id = font_id_for_uri(uri, kAssetScheme);
    if (!font_id) {
      finish(request, {400, "Bad Request", "text/plain; charset=utf-8", text_body("that font address cannot be read")},
             content_policy_);
      return;
    }
    // The id is moved into the closure because the work runs after this function has returned.
    work = [id = std::move(*font_id)] { return font_answer(id); };
  }

  struct Finish {
    const AssetScheme* scheme;
    WebKitURISchemeRequest* request;
  };
  // The extra reference keeps the request alive until the callback finishes it. The scheme is held
  // by plain pointer, so this object must still exist then.
  auto* done = new Finish{this, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))};
  // The completion callback runs in the main context that was current when the task was created,
  // not on the worker thread.
  GTask* task = g_task_new(nullptr, nullptr,
                           [](GObject*, GAsyncResult* result, gpointer data) {
                             auto* finishing = static_cast<Finish*>(data);
                             auto* job = static_cast<WorkerJob*>(g_task_get_task_data(G_TASK(result)));
                             // Taking the answer out leaves a null body in the job, so the job's
                             // cleanup does not release a body that finish has already released.
                             finish(finishing->request, std::exchange(job->answer, {}), finishing->scheme->content_policy_);
                             g_object_unref(finishing->request);
                             delete finishing;
                           },
                           done);
  g_task_set_task_data(task, new WorkerJob{std::move(work), {}}, [](gpointer data) {
    auto* job = static_cast<WorkerJob*>(data);
    // Still set only when the answer was never handed to finish.
    if (job->answer.body) g_bytes_unref(job->answer.body);
    delete job;
  });
  g_task_run_in_thread(task, [](GTask* self, gpointer, gpointer data, GCancellable*) {
    auto* job = static_cast<WorkerJob*>(data);
    job->answer = job->work();
    g_task_return_boolean(self, TRUE);
  });
  // The running task holds its own reference, so the local one can go at once.
  g_object_unref(task);
}

}  // namespace typestead
