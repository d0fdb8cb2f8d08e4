#pragma once
// One call from the page as the bridge receives it: a JSON text written by the injected script.
// Anything the page can put there is checked here, so a malformed call is answered with words
// and never reaches a command.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace typestead {

// A font sent as an array of byte values is about four times its size in JSON; this leaves room
// for the largest fonts students install and refuses anything that could exhaust memory.
inline constexpr size_t kMaxBridgeRequestBytes = 160u * 1024u * 1024u;

enum class BridgeCallKind { command, deep_links_current, updater_check, updater_install, restart };

struct BridgeRequest {
  BridgeCallKind kind = BridgeCallKind::command;
  std::string command;    // for kind == command
  std::string args_json;  // a JSON object's text; "{}" when the page sent none
};

// Parses {"kind": "...", "command": "...", "args": {...}}. Errors are texts for the page.
std::expected<BridgeRequest, std::string> parse_bridge_request(std::string_view text);

// The text the injected script resolves or rejects with: {"ok":true,"value":<json>} or
// {"ok":false,"error":<json string>}. `json` must already be valid JSON text.
std::string bridge_reply_text(bool ok, std::string_view json);

// An error text as a JSON string value.
std::string json_string(std::string_view text);

}  // namespace typestead
