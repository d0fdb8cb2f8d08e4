// The font commands of the bridge. Each reads its arguments first (so a bad argument never
// reaches the service) and then calls the font service that answers it.
#include <map>
#include <type_traits>

#include "fonts/adobe_probe.h"
#include "fonts/command_table.h"
#include "fonts/face_bytes.h"
#include "fonts/font_install.h"
#include "fonts/font_json.h"
#include "fonts/font_roots.h"
#include "fonts/font_watcher.h"
#include "fonts/library_scan.h"
#include "fonts/variable_export.h"

namespace typestead {
namespace {

// Handlers return what fonts::to_json gives them as a command result. With one shared type the
// value passes through unconverted, keeping its key order and single-precision numbers.
static_assert(std::is_same_v<Json, fonts::FontJson>, "font results are written by the bridge's JSON writer");

// The common ending for services that answer a value or an error text. The text goes on unchanged;
// the value is moved into the to_json overload for its type.
template <typename T>
CommandResult answer(std::expected<T, std::string> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return fonts::to_json(std::move(*result));
}

std::expected<void, std::string> scan_fonts(CommandContext&, const CommandArgs&, const TextSink& out) {
  // The font roots are worked out again on each call, here and in the other commands that use
  // them.
  return fonts::write_library(fonts::font_roots(fonts::home_folder()), fonts::LibraryLayout::array, out);
}

CommandResult load_font_bytes(CommandContext&, const CommandArgs& args) {
  const std::string id = args.text("id");
  auto bytes = fonts::load_face_bytes(id);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return bytes_value(std::move(*bytes));
}

CommandResult start_watching(CommandContext& ctx, const CommandArgs&) {
  // The callback holds its own copy of the function, since it can run after this command has
  // returned. A later change to ctx.emit does not reach a watcher started with this copy.
  auto emit = ctx.emit;
  const auto started = fonts::process_font_watcher().start(fonts::font_roots(fonts::home_folder()), [emit] {
    // An empty function means there is no window, so the change is dropped.
    if (emit) emit(fonts::kLibraryChangedEvent, "null");
  });
  if (!started) return std::unexpected(started.error());
  // Success has nothing to report and is written as JSON null.
  return nullptr;
}

CommandResult font_directory_summary(CommandContext&, const CommandArgs&) {
  return fonts::to_json(fonts::directory_summary(fonts::font_roots(fonts::home_folder())));
}

CommandResult install_font(CommandContext&, const CommandArgs& args) {
  const std::string font_id = args.text("fontId");
  // Absent and null both arrive as nullopt. A value of the wrong type throws here, before the
  // install begins.
  const std::optional<std::string> target_name = args.optional_text("targetName");
  return answer(fonts::install_font(font_id, target_name));
}

CommandResult install_font_bytes(CommandContext&, const CommandArgs& args) {
  const std::string filename = args.text("filename");
  // The array is checked and copied in full before the service is called, so one bad element
  // installs nothing.
  const std::vector<std::uint8_t> bytes = args.bytes("bytes");
  return answer(fonts::install_font_bytes(filename, bytes));
}

CommandResult uninstall_font(CommandContext&, const CommandArgs& args) {
  const std::string path = args.text("path");
  const auto removed = fonts::uninstall_font(path);
  if (!removed) return std::unexpected(removed.error());
  return *removed;
}

CommandResult is_in_user_fonts(CommandContext&, const CommandArgs& args) {
  const std::string font_id = args.text("fontId");
  // Once its argument has been read, this command has no error answer.
  return fonts::is_in_user_fonts(font_id);
}

CommandResult export_variable_font(CommandContext&, const CommandArgs& args) {
  const VfExportRequest request = read_export_request(args, "request");
  // A repeated tag keeps its last value; the instancer gets the axes in tag order.
  std::map<std::string, float> axes;
  // For wght 400, wdth 75, wght 700 the map ends as wdth 75, wght 700.
  for (const auto& [tag, value] : request.axes) axes[tag] = value;
  return answer(fonts::export_variable_font(request.font_id, axes));
}

CommandResult coresync_probe(CommandContext&, const CommandArgs&) { return answer(fonts::coresync_probe()); }

// Each entry sets exactly one of the two handlers. scan_fonts leaves `run` null because it writes
// its own text; the others leave `write` at its default.
constexpr CommandEntry kFontCommands[] = {
    {"scan_fonts", nullptr, scan_fonts},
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

// The table has static storage, so the span stays valid for the life of the process.
std::span<const CommandEntry> font_commands() { return kFontCommands; }

}  // namespace typestead
