/*
 * Turns the page's JSON call into a checked request and builds the JSON texts that answer it.
 * `parse_bridge_request` checks size, syntax and kind in that order, reads command and arguments
 * only for the kind "invoke", and stops at the first failure with an error text. Such a text needs
 * `json_string` before `bridge_reply_text` can carry it.
 */
#include "shell/bridge_request.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace typestead {
namespace {

constexpr std::array<std::pair<std::string_view, BridgeCallKind>, 5> kKinds{{
    {"invoke", BridgeCallKind::command},
    {"deep-links-current", BridgeCallKind::deep_links_current},
    {"updater-check", BridgeCallKind::updater_check},
    {"updater-install", BridgeCallKind::updater_install},
    {"restart", BridgeCallKind::restart},
}};

}  // namespace

std::expected<BridgeRequest, std::string> parse_bridge_request(std::string_view text) {
  // Checked before parsing, so an oversized text never becomes a JSON tree; a text of exactly the
  // limit passes.
  if (text.size() > kMaxBridgeRequestBytes) {
    return std::unexpected("the request is too large for the shell (" +
                           std::to_string(text.size() / (1024 * 1024)) + " MB; the limit is " +
                           std::to_string(kMaxBridgeRequestBytes / (1024 * 1024)) + " MB)");
  }
  // With exceptions turned off, a syntax error comes back as a discarded value instead of being
  // thrown.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) return std::unexpected("the request is not valid JSON");
  if (!message.is_object()) return std::unexpected("the request must be a JSON object");

  auto kind_field = message.find("kind");
  if (kind_field == message.end() || !kind_field->is_string()) {
    return std::unexpected("the request names no kind of call");
  }
  BridgeRequest request;
  const std::string& kind = kind_field->get_ref<const std::string&>();
  bool known = false;
  for (const auto& [name, value] : kKinds) {
    if (kind == name) {
      request.kind = value;
      known = true;
    }
  }
  if (!known) return std::unexpected("unknown kind of call: " + kind);
  if (request.kind != BridgeCallKind::command) return request;

  auto command = message.find("command");
  if (command == message.end() || !command->is_string() || command->get_ref<const std::string&>().empty()) {
    return std::unexpected("the request names no command");
  }
  request.command = command->get<std::string>();

  auto args = message.find("args");
  // The page script sends null when the caller gave no arguments, so null counts like a missing
  // field.
  if (args == message.end() || args->is_null()) {
    request.args_json = "{}";
  } else if (args->is_object()) {
    request.args_json = args->dump();
  } else {
    return std::unexpected("the arguments of " + request.command + " must be a JSON object, not " +
                           std::string(args->type_name()));
  }
  return request;
}

std::string bridge_reply_text(bool ok, std::string_view json) {
  // `json` is pasted in as it stands: false with "busy", quotes included, gives
  // {"ok":false,"error":"busy"}.
  std::string text = ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":";
  text += json;
  text += '}';
  return text;
}

std::string json_string(std::string_view text) {
  // A plain dump throws on invalid UTF-8; this mode writes the replacement character instead, so
  // an error text with odd bytes still reaches the page.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace typestead
