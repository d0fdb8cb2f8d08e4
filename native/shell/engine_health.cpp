#include "shell/engine_health.h"

#include <thread>

#include "fonts/text_encoding.h"
#include "platform/loopback.h"

namespace typestead {

bool probe_engine_health(std::uint16_t port) {
  using std::chrono::milliseconds;
  const std::string request = "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
  const auto reply = platform::loopback_exchange(port, request, milliseconds(500), milliseconds(2000));
  if (!reply || !fonts::is_valid_utf8(*reply)) return false;
  return reply->starts_with("HTTP/1.1 200") || reply->starts_with("HTTP/1.0 200");
}

bool wait_for_engine_health(std::uint16_t port, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The limit is stated in whole seconds: 40 s are up once 40 whole seconds have passed. A limit
  // that is not a whole number of seconds (tests) is compared as it stands.
  const bool whole_seconds = limit.count() % 1000 == 0;
  while (true) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    const auto counted = whole_seconds ? std::chrono::duration_cast<std::chrono::seconds>(elapsed) : elapsed;
    if (counted >= limit) return false;
    if (probe_engine_health(port)) return true;
    // A refused connection costs next to nothing; the page waits on this answer, so ask often.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace typestead
