// The engine's health probe: plain HTTP/1.1 over a loopback connection, no token.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>

namespace typestead {

// One probe: connect (500 ms limit), send GET /api/health, read until the peer closes or 2 s pass
// without data, healthy when the reply is UTF-8 beginning with an HTTP 200 status line.
bool probe_engine_health(std::uint16_t port);

// Probes every 250 ms until one probe succeeds or `limit` has passed (checked in whole seconds
// before each probe).
bool wait_for_engine_health(std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace typestead
