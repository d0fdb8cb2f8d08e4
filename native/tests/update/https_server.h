// A small https server on loopback for the updater's suites. Each path answers fixed bytes, and can
// misbehave the ways real servers do: stall mid-body, close early, send no length, redirect.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace typestead::update::testing {

// What one path answers. With the defaults it is a complete, correct response; the optional fields
// each bend one part of it. The piece size must be above zero, or the sending loop would make no
// progress.
struct Route {
  int status = 200;
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};
  bool announce_length = true;                   // false: the body ends when the connection closes
  // Used only while announce_length is true. A body of 10 bytes announced as 50 leaves the client
  // expecting 40 bytes that never come.
  std::optional<std::uint64_t> announced_length{}; // a Content-Length other than the body's own
  std::optional<std::size_t> stall_after{};      // hold the connection silent after this many body bytes
  std::optional<std::size_t> close_after{};      // close the connection after this many body bytes
  std::size_t piece = 16 * 1024;                 // body bytes per write
  std::chrono::milliseconds pause{0};            // between pieces
};

class HttpsServer {
 public:
  // Once this returns, the port is open and the acceptor runs, so a client may connect at once.
  // Routes can still be added later.
  HttpsServer(const std::string& certificate_file, const std::string& key_file) {
    GError* error = nullptr;
    certificate_ = g_tls_certificate_new_from_files(certificate_file.c_str(), key_file.c_str(), &error);
    if (!certificate_) throw std::runtime_error(error->message);
    listener_ = g_socket_listener_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system pick a free one, so test runs side by side do not collide. The chosen
    // number is read back from the bound address.
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    if (!g_socket_listener_add_address(listener_, address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                       &bound, &error)) {
      throw std::runtime_error(error->message);
    }
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_object_unref(address);
    g_object_unref(loopback);
    stop_ = g_cancellable_new();
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  ~HttpsServer() {
    // The flag has to be set before the cancel: the cancel wakes the blocked accept, and the loop
    // ends only if it then sees the flag. Stalled connections watch the flag as well.
    stopping_ = true;
    g_cancellable_cancel(stop_);
    acceptor_.join();
    // The acceptor has ended by now, so the list can no longer grow. The GLib objects are released
    // after these joins because the connection threads use them.
    for (auto& connection : connections_) connection.join();
    g_socket_listener_close(listener_);
    g_object_unref(listener_);
    g_object_unref(stop_);
    g_object_unref(certificate_);
  }

  // Replaces an earlier answer for the same path. A request already being served keeps the copy it
  // took.
  void route(const std::string& path, Route answer) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(answer);
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  // The same port under http, although the server speaks only TLS there.
  std::string plain_url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Counts requests whose header arrived in full, including those answered with 404. A path nobody
  // asked for gives 0.
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }

 private:
  void accept_loop() {
    while (!stopping_) {
      GSocketConnection* connection = g_socket_listener_accept(listener_, nullptr, stop_, nullptr);
      // Null means a failed or cancelled accept, and going round again lets the loop condition
      // decide.
      if (!connection) continue;
      // A thread per connection keeps a stalled or slow answer from holding up other clients.
      connections_.emplace_back([this, connection] {
        serve(connection);
        g_object_unref(connection);
      });
    }
  }

  bool write_all(GOutputStream* out, const char* data, std::size_t size) {
    // Passing stop_ lets the destructor break a write to a client that has stopped reading.
    return g_output_stream_write_all(out, data, size, nullptr, stop_, nullptr);
  }

  void serve(GSocketConnection* connection) {
    GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), certificate_, nullptr);
    if (!tls) return;
    std::string request;
    char buffer[4096];
    GInputStream* in = g_io_stream_get_input_stream(tls);
    // Reads up to the blank line that ends the header. A request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const gssize got = g_input_stream_read(in, buffer, sizeof buffer, stop_, nullptr);
      if (got <= 0) {
        g_object_unref(tls);
        return;
      }
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /a HTTP/1.1" the path starts at 4 and the next space is at 6, which gives "/a". A
    // query string stays part of the path.
    const std::size_t path_start = request.find(' ') + 1;
    const std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
    Route answer;
    {
      // The route is copied so that the lock is free again before the slow sending begins.
      std::lock_guard lock(mutex_);
      ++counts_[path];
      auto found = routes_.find(path);
      if (found != routes_.end()) answer = found->second;
      else answer = Route{.status = 404, .body = "not here"};
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " Answer\r\nConnection: close\r\n";
    if (answer.announce_length) {
      head += "Content-Length: " + std::to_string(answer.announced_length.value_or(answer.body.size())) + "\r\n";
    }
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    GOutputStream* out = g_io_stream_get_output_stream(tls);
    bool open = write_all(out, head.data(), head.size());
    std::size_t sent = 0;
    // With a body of 100 bytes and close_after at 40, the header still announces 100 but only 40
    // are sent, which the client sees as a broken download.
    const std::size_t limit = std::min({answer.body.size(), answer.stall_after.value_or(SIZE_MAX),
                                        answer.close_after.value_or(SIZE_MAX)});
    while (open && sent < limit) {
      const std::size_t n = std::min(answer.piece, limit - sent);
      open = write_all(out, answer.body.data() + sent, n);
      sent += n;
      if (answer.pause.count()) std::this_thread::sleep_for(answer.pause);
    }
    // The stall lasts until the server is destroyed, and it also happens when stall_after is
    // larger than the body, once the whole body is out.
    if (open && answer.stall_after) {
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    g_output_stream_flush(out, nullptr, nullptr);
    g_io_stream_close(tls, nullptr, nullptr);
    g_object_unref(tls);
  }

  GTlsCertificate* certificate_ = nullptr;
  GSocketListener* listener_ = nullptr;
  GCancellable* stop_ = nullptr;
  std::atomic<bool> stopping_ = false;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it ends
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> counts_;
};

}  // namespace typestead::update::testing
