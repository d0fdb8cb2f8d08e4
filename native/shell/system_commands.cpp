#include "shell/system_commands.h"

#include "fonts/command_table.h"

namespace typestead {
namespace {

CommandResult not_available(const CommandArgs& args) {
  return std::unexpected(std::string(args.command()) + " is not available in this build");
}

CommandResult screen_access(CommandContext&, const CommandArgs& args) {
  (void)args.optional_flag("request");
  return not_available(args);
}
CommandResult open_screen_recording_settings(CommandContext&, const CommandArgs& args) { return not_available(args); }
CommandResult capture_screen(CommandContext&, const CommandArgs& args) {
  (void)args.optional_text("mode");
  (void)args.optional_u32("delay");
  return not_available(args);
}
CommandResult open_external(CommandContext&, const CommandArgs& args) {
  (void)args.text("url");
  return not_available(args);
}
CommandResult open_adobe_host(CommandContext&, const CommandArgs& args) {
  (void)args.text("host");
  return not_available(args);
}

constexpr CommandEntry kSystemCommands[] = {
    {"screen_access", screen_access},
    {"open_screen_recording_settings", open_screen_recording_settings},
    {"capture_screen", capture_screen},
    {"open_external", open_external},
    {"open_adobe_host", open_adobe_host},
};

}  // namespace

std::span<const CommandEntry> system_commands() { return kSystemCommands; }

}  // namespace typestead
