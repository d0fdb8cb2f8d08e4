/*
 * Sends a GET over https and hands the body over either as one small string or as a stream of
 * pieces, with failures told as sentences. Both ways go through open_body, which follows redirects
 * and gives back the body together with the session and message it came from. The stream keeps
 * these, its byte counts and its failure in State between calls. Its caller must read until an
 * empty piece arrives, since a full last piece does not yet show that nothing follows it.
 */
#include "shell/update/https_fetch.h"

#include <libsoup/soup.h>

#include <array>
#include <memory>
#include <vector>

namespace typestead::update {
namespace {

// Counts followed redirects, not requests: hops 0 to 5 send up to six requests, and a sixth
// redirect answer gives up.
constexpr int kMaxRedirects = 5;
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr std::size_t kDownloadPiece = 128 * 1024;
const GUriFlags kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

template <typename T>
struct Unref {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
  // GLib wants a null error to write into, so a holder serves until its first failure; the read
  // loop makes a fresh one each pass.
  GError** out() { return &error; }
};

struct UriHolder {
  GUri* uri = nullptr;
  ~UriHolder() {
    if (uri) g_uri_unref(uri);
  }
};

bool is_https(const std::string& url) { return g_ascii_strncasecmp(url.c_str(), "https://", 8) == 0; }

// Needs a real error, since its domain is read. Whatever is not a stop, a timeout or a TLS fault
// is told as a failed connection, even when it came from a later read.
std::string describe(const GError* error, const FetchOptions& options) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return "the update was stopped.";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return "the update request timed out: the server sent nothing for " +
           std::to_string(options.idle_timeout.count()) + " s.";
  }
  if (error->domain == G_TLS_ERROR) {
    return std::string("could not connect securely to the update server: ") + error->message + ".";
  }
  return std::string("the update request could not connect to the server: ") + error->message + ".";
}

Owned<SoupSession> new_session(const FetchOptions& options, std::string& failure) {
  // The timeout is in whole seconds and limits each wait on the socket, not the whole transfer.
  // The arguments are variadic, so the cast to guint is needed to pass the width libsoup reads.
  Owned<SoupSession> session(soup_session_new_with_options(
      "timeout", static_cast<guint>(options.idle_timeout.count()), "user-agent", "typestead-student-updater",
      nullptr));
  if (!options.ca_file.empty()) {
    ErrorHolder error;
    Owned<GTlsDatabase> database(g_tls_file_database_new(options.ca_file.c_str(), error.out()));
    if (!database) {
      failure = std::string("the update's certificate authority file cannot be read: ") + error.error->message + ".";
      return nullptr;
    }
    // The session keeps its own reference, so the local one may go. Certificates are now checked
    // against this file instead of the system's authorities.
    soup_session_set_tls_database(session.get(), database.get());
  }
  return session;
}

// Members are destroyed last to first, so the body stream goes before the message and session it
// reads through.
struct OpenedBody {
  Owned<SoupSession> session;
  Owned<SoupMessage> message;
  Owned<GInputStream> body;
  std::optional<std::uint64_t> content_length;
};

// Sends the request, following at most a few redirects, each to an https address only.
std::expected<OpenedBody, std::string> open_body(const std::string& url, const FetchOptions& options,
                                                 GCancellable* cancel) {
  OpenedBody opened;
  std::string failure;
  opened.session = new_session(options, failure);
  if (!opened.session) return std::unexpected(failure);

  std::string current = url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    if (!is_https(current)) {
      return std::unexpected("the update request was sent to an address that is not https (" + current +
                             "), so it was not followed.");
    }
    UriHolder uri;
    ErrorHolder error;
    uri.uri = g_uri_parse(current.c_str(), kUriFlags, error.out());
    if (!uri.uri) return std::unexpected("the update request's address is not valid: " + current + ".");
    opened.message.reset(soup_message_new_from_uri("GET", uri.uri));
    // Without this flag libsoup would follow redirects itself, and the https test above would not
    // see the addresses in between.
    soup_message_add_flags(opened.message.get(), SOUP_MESSAGE_NO_REDIRECT);
    // Returns once the headers are in, with the body still unread. An HTTP error status also
    // counts as success here, which is why the status is tested below.
    opened.body.reset(soup_session_send(opened.session.get(), opened.message.get(), cancel, error.out()));
    if (!opened.body) return std::unexpected(describe(error.error, options));

    const guint status = soup_message_get_status(opened.message.get());
    SoupMessageHeaders* headers = soup_message_get_response_headers(opened.message.get());
    if (SOUP_STATUS_IS_REDIRECTION(status)) {
      const char* location = soup_message_headers_get_one(headers, "Location");
      if (!location) return std::unexpected("the update server redirected the request without saying where to.");
      UriHolder next;
      // A relative Location is resolved against the current address: "app.zip" met at path
      // /a/feed.json becomes /a/app.zip on the same host. One that names http is resolved too,
      // then refused on the next pass.
      next.uri = g_uri_parse_relative(uri.uri, location, kUriFlags, nullptr);
      if (!next.uri) return std::unexpected("the update server redirected the request to an invalid address.");
      char* text = g_uri_to_string(next.uri);
      current = text;
      g_free(text);
      g_input_stream_close(opened.body.get(), nullptr, nullptr);
      continue;
    }
    if (status != SOUP_STATUS_OK) {
      const char* reason = soup_message_get_reason_phrase(opened.message.get());
      return std::unexpected("the update server answered the request with HTTP " + std::to_string(status) +
                             (reason && *reason ? std::string(" ") + reason : std::string()) + ".");
    }
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
      opened.content_length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
    }
    return opened;
  }
  return std::unexpected("the update request was redirected more than " + std::to_string(kMaxRedirects) + " times.");
}

}  // namespace

std::expected<std::string, std::string> fetch_small_file(const std::string& url, std::size_t limit,
                                                         const FetchOptions& options, GCancellable* cancel) {
  // Taken before the request, so connecting and redirects use up the same time. It is compared
  // after each read that brought data; a silent server is left to the idle timeout.
  const auto deadline = std::chrono::steady_clock::now() + options.small_file_deadline;
  const std::string too_large = "the update feed is larger than " + std::to_string(limit / 1024) + " KiB.";
  auto opened = open_body(url, options, cancel);
  if (!opened) return std::unexpected(opened.error());
  if (opened->content_length && *opened->content_length > limit) return std::unexpected(too_large);

  std::string text;
  std::array<char, kReadPiece> buffer;
  for (;;) {
    ErrorHolder error;
    const gssize got = g_input_stream_read(opened->body.get(), buffer.data(), buffer.size(), cancel, error.out());
    if (got < 0) return std::unexpected(describe(error.error, options));
    if (got == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    if (text.size() > limit) return std::unexpected(too_large);
    if (std::chrono::steady_clock::now() > deadline) {
      return std::unexpected("the update request timed out: the feed took longer than " +
                             std::to_string(options.small_file_deadline.count()) + " s.");
    }
  }
  return text;
}

// The cancel pointer is borrowed and must outlive the reads. Only bytes handed out are added to
// received, so it stays at or below size, and a failure once set is not cleared.
struct DownloadStream::State {
  OpenedBody opened;
  std::uint64_t size = 0;
  std::uint64_t received = 0;
  FetchOptions options;
  GCancellable* cancel = nullptr;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kDownloadPiece);
  std::optional<std::string> failure;
};

DownloadStream::DownloadStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defined here because destroying state_ needs the complete
// State. A moved-from stream has no state and must not be read.
DownloadStream::DownloadStream(DownloadStream&&) noexcept = default;
DownloadStream& DownloadStream::operator=(DownloadStream&&) noexcept = default;
DownloadStream::~DownloadStream() = default;

std::expected<DownloadStream, std::string> DownloadStream::open(const std::string& url, std::uint64_t size,
                                                                const FetchOptions& options, GCancellable* cancel) {
  auto opened = open_body(url, options, cancel);
  if (!opened) return std::unexpected(opened.error());
  if (opened->content_length && *opened->content_length != size) {
    return std::unexpected("the update server sent a download of " + std::to_string(*opened->content_length) +
                           " bytes for a release of " + std::to_string(size) + " bytes, so it was not installed.");
  }
  auto state = std::make_unique<State>();
  state->opened = std::move(*opened);
  state->size = size;
  state->options = options;
  state->cancel = cancel;
  return DownloadStream(std::move(state));
}

std::optional<std::uint64_t> DownloadStream::content_length() const { return state_->opened.content_length; }

std::expected<std::span<const std::uint8_t>, std::string> DownloadStream::next() {
  State& s = *state_;
  if (s.failure) return std::unexpected(*s.failure);
  // Whole pieces rather than single TLS records: fewer, larger writes and hash updates downstream.
  gsize got = 0;
  ErrorHolder error;
  // Blocks until the buffer is full, the body ends or an error comes. Bytes that arrived before an
  // error are dropped with it.
  if (!g_input_stream_read_all(s.opened.body.get(), s.buffer.data(), s.buffer.size(), &got, s.cancel, error.out())) {
    s.failure = describe(error.error, s.options);
  } else if (s.received + got > s.size) {
    // With a size of 200000 the pieces are 131072 and 68928 bytes, then an empty one; one byte
    // more makes the second piece 68929 and ends here.
    s.failure = "the download is longer than the release's " + std::to_string(s.size) +
                " bytes, so it was stopped and not installed.";
  } else if (got == 0 && s.received < s.size) {
    s.failure = "the download ended after " + std::to_string(s.received) + " of " + std::to_string(s.size) +
                " bytes: the network connection was lost.";
  }
  if (s.failure) return std::unexpected(*s.failure);
  s.received += got;
  return std::span<const std::uint8_t>(s.buffer.data(), got);
}

}  // namespace typestead::update
