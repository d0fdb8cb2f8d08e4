// Talking to a server on this machine's loopback interface (127.0.0.1), and finding a free port
// for one.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace typestead::platform {

// Connects to 127.0.0.1:`port` within `connect_limit`, sends `request`, and reads until the peer
// closes or `idle_limit` passes without data. Nothing when the connection or the sending failed;
// otherwise what arrived, even if the reading ended early.
std::optional<std::string> loopback_exchange(std::uint16_t port, std::string_view request,
                                             std::chrono::milliseconds connect_limit,
                                             std::chrono::milliseconds idle_limit);

// Asks the system for a free port on 127.0.0.1 by binding port 0; the listener is closed again.
// Fails with the system's text.
std::expected<std::uint16_t, std::string> free_loopback_port();

}  // namespace typestead::platform
