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
#include <functional>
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

struct StreamHandlers {
  // Once, before any bytes: the length the server announced, if it did.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Each piece as it arrives; an error stops the download and is answered.
  std::function<std::expected<void, std::string>(std::span<const std::uint8_t> piece)> piece;
};

// Streams the body of `url`, which must be exactly `size` bytes: a longer body is cut off and
// refused as soon as it passes `size`, a shorter one is refused when it ends.
std::expected<void, std::string> fetch_stream(const std::string& url, std::uint64_t size, const FetchOptions& options,
                                              GCancellable* cancel, const StreamHandlers& handlers);

}  // namespace typestead::update
