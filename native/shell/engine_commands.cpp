// engine_port, engine_token, engine_status: read the engine record stored at start-up. None of
// them waits for the engine or changes anything.
#include "fonts/command_table.h"
#include "shell/engine_supervisor.h"
#include "fonts/text_encoding.h"

namespace typestead {
namespace {

// Before start-up has stored a record (and in the command-line tool, which starts no engine) the
// answers are those of an engine that did not come up.
const EngineState& stored_state(const CommandContext& ctx) {
  static const EngineState not_started = [] {
    EngineState state;
    state.error = "the engine has not been started in this process";
    return state;
  }();
  return ctx.engine ? *ctx.engine : not_started;
}

CommandResult engine_port(CommandContext& ctx, const CommandArgs&) { return Json(stored_state(ctx).port); }

CommandResult engine_token(CommandContext& ctx, const CommandArgs&) { return Json(stored_state(ctx).token); }

CommandResult engine_status(CommandContext& ctx, const CommandArgs&) {
  const EngineState& state = stored_state(ctx);
  Json status = Json::object();
  status["port"] = state.port;
  status["error"] = state.error ? Json(*state.error) : Json(nullptr);
  status["log_path"] = state.log_path ? Json(fonts::utf8_lossy(state.log_path->string())) : Json(nullptr);
  return status;
}

constexpr CommandEntry kEngineCommands[] = {
    {"engine_port", engine_port},
    {"engine_token", engine_token},
    {"engine_status", engine_status},
};

}  // namespace

std::span<const CommandEntry> engine_commands() { return kEngineCommands; }

}  // namespace typestead
