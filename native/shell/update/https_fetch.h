#pragma once
// Fetching the update feed and the release archive over https with libsoup's blocking calls. They
// run on the updater's worker thread (never the window's), each with a session of its own, so no
// main loop is involved. Redirects are followed by hand so that every hop is checked to be https.
//
// Every error text names the network ("connect", "network", "timed out", "request") so the page
// can tell a connection fault from a signing fault.

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace typestead::update {

struct FetchOptions {
  // A file of trusted certificate authorities; empty: the system's.
  std::string ca_file;
  // A server that sends nothing for this long is given up on.
  std::chrono::seconds idle_timeout{30};
  // The whole fetch of a small file (the feed) must end within this.
  std::chrono::seconds small_file_deadline{30};
};

// The body of `url`, refused when it is larger than `limit` bytes.
std::expected<std::string, std::string> fetch_small_file(const std::string& url, std::size_t limit,
                                                         const FetchOptions& options, GCancellable* cancel);

// A download read piece by piece, which must be exactly `size` bytes: a longer body is refused as
// soon as it passes `size`, a shorter one when it ends. After a failure every read answers it again.
class DownloadStream {
 public:
  static std::expected<DownloadStream, std::string> open(const std::string& url, std::uint64_t size,
                                                         const FetchOptions& options, GCancellable* cancel);
  DownloadStream(DownloadStream&&) noexcept;
  DownloadStream& operator=(DownloadStream&&) noexcept;
  ~DownloadStream();

  // The length the server announced, if it did.
  std::optional<std::uint64_t> content_length() const;
  // The next piece, valid until the next call; empty once the whole body has arrived.
  std::expected<std::span<const std::uint8_t>, std::string> next();

 private:
  struct State;
  explicit DownloadStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace typestead::update
