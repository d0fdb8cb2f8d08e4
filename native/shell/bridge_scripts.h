#pragma once
// The scripts the shell injects into every document before the page's own scripts run.
//
// The page script defines the frozen `window.typesteadShell` in the page's world. It cannot talk
// to native code itself: the message handler exists only in the shell's isolated script world,
// where the relay script forwards each call together with facts the page cannot forge (whether
// the calling document is the top frame, and its address). The two worlds share only DOM events
// on the document.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace typestead {

// The isolated world holding the message handler and the relay.
inline constexpr std::string_view kBridgeWorld = "typestead-shell";
// The message handler's name inside that world.
inline constexpr std::string_view kBridgeHandler = "typestead";

extern const std::string_view kPageBridgeScript;
extern const std::string_view kRelayBridgeScript;

// Both scripts, for the content security policy's hashes.
std::array<std::string_view, 2> injected_start_up_scripts();

// The engine's address for the page: defines the frozen `window.typesteadEngine` ({port, token})
// in the page's world of a document at one of `app_origins`, and nowhere else. Injected before the
// page's scripts run, it spares the page asking the bridge before its first engine request.
std::string engine_address_script(std::uint16_t port, std::string_view token,
                                  std::span<const std::string_view> app_origins);

// The statement that delivers `message_json` (one JSON text) to the page's listeners; run in the
// isolated world of the main frame.
std::string shell_event_script(std::string_view message_json);

}  // namespace typestead
