// The font commands of the bridge. Each reads its arguments first (so a bad argument never
// reaches the service) and then calls the font service that answers it.
#include "fonts/command_table.h"

namespace typestead {
namespace {

CommandResult not_available(const CommandArgs& args) {
  return std::unexpected(std::string(args.command()) + " is not available in this build");
}

CommandResult scan_fonts(CommandContext&, const CommandArgs& args) { return not_available(args); }

CommandResult load_font_bytes(CommandContext&, const CommandArgs& args) {
  const std::string id = args.text("id");
  (void)id;
  return not_available(args);
}

CommandResult start_watching(CommandContext&, const CommandArgs& args) { return not_available(args); }

CommandResult font_directory_summary(CommandContext&, const CommandArgs& args) { return not_available(args); }

CommandResult install_font(CommandContext&, const CommandArgs& args) {
  const std::string font_id = args.text("fontId");
  const std::optional<std::string> target_name = args.optional_text("targetName");
  (void)font_id, (void)target_name;
  return not_available(args);
}

CommandResult install_font_bytes(CommandContext&, const CommandArgs& args) {
  const std::string filename = args.text("filename");
  const std::vector<std::uint8_t> bytes = args.bytes("bytes");
  (void)filename, (void)bytes;
  return not_available(args);
}

CommandResult uninstall_font(CommandContext&, const CommandArgs& args) {
  const std::string path = args.text("path");
  (void)path;
  return not_available(args);
}

CommandResult is_in_user_fonts(CommandContext&, const CommandArgs& args) {
  const std::string font_id = args.text("fontId");
  (void)font_id;
  return not_available(args);
}

CommandResult export_variable_font(CommandContext&, const CommandArgs& args) {
  const VfExportRequest request = read_export_request(args, "request");
  (void)request;
  return not_available(args);
}

CommandResult coresync_probe(CommandContext&, const CommandArgs& args) { return not_available(args); }

constexpr CommandEntry kFontCommands[] = {
    {"scan_fonts", scan_fonts},
    {"load_font_bytes", load_font_bytes},
    {"start_watching", start_watching},
    {"font_directory_summary", font_directory_summary},
    {"install_font", install_font},
    {"install_font_bytes", install_font_bytes},
    {"uninstall_font", uninstall_font},
    {"is_in_user_fonts", is_in_user_fonts},
    {"export_variable_font", export_variable_font},
    {"coresync_probe", coresync_probe},
};

}  // namespace

std::span<const CommandEntry> font_commands() { return kFontCommands; }

}  // namespace typestead
