#pragma once
// The scripts the shell injects into every document before the page's own scripts run.
//
// The page script defines the frozen `window.typesteadShell` in the page's world. It cannot talk
// to native code itself: the message handler exists only in the shell's isolated script world,
// where the relay script forwards each call together with facts the page cannot forge (whether
// the calling document is the top frame, and its address). The two worlds share only DOM events
// on the document.

#include <array>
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

// The statement that delivers `message_json` (one JSON text) to the page's listeners; run in the
// isolated world of the main frame.
std::string shell_event_script(std::string_view message_json);

}  // namespace typestead
