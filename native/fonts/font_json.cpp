/*
 * Turns the font services' results into FontJson values and writes a library scan out as text. The
 * objects are filled key by key, and that order is the order of the output; an optional value that
 * is not set becomes null, so its key is still present. write_library passes each scanned record
 * through to_json and write_json to the caller's sink before it goes on to the next.
 */
#include "fonts/font_json.h"

#include "fonts/command_table.h"

namespace typestead::fonts {
namespace {

FontJson optional_number(const std::optional<float>& value) {
  return value ? FontJson(*value) : FontJson(nullptr);
}

}  // namespace

FontJson to_json(const FontRecord& r) {
  FontJson axes = FontJson::array();
  for (const AxisInfo& axis : r.axes) {
    // Each inner pair starts with a string, which is what makes the JSON library read the list as
    // an object and not as an array of arrays.
    axes.push_back({{"tag", axis.tag},
                    {"name", axis.name},
                    {"min", axis.min},
                    {"max", axis.max},
                    {"default", axis.default_value}});
  }
  FontJson out = FontJson::object();
  out["id"] = r.id;
  out["postscript_name"] = r.postscript_name;
  out["full_name"] = r.full_name;
  out["family"] = r.family;
  out["style"] = r.style;
  out["path"] = r.path;
  out["face_index"] = r.face_index;
  out["source"] = r.source;
  out["format"] = r.format;
  out["axes"] = std::move(axes);
  out["x_height_ratio"] = optional_number(r.x_height_ratio);
  out["cap_height_ratio"] = optional_number(r.cap_height_ratio);
  return out;
}

FontJson to_json(const std::vector<FontRecord>& records) {
  FontJson out = FontJson::array();
  for (const FontRecord& r : records) out.push_back(to_json(r));
  return out;
}

FontJson to_json(const std::vector<DirectoryEntry>& entries) {
  FontJson out = FontJson::array();
  // An entry is a three-element array, so its meaning lies in the order: path, source, exists.
  for (const DirectoryEntry& e : entries) out.push_back(FontJson::array({e.path, e.source, e.exists}));
  return out;
}

FontJson to_json(const InstallResult& result) {
  FontJson out = FontJson::object();
  out["installed_path"] = result.installed_path;
  out["already_existed"] = result.already_existed;
  out["activated"] = result.activated;
  out["note"] = result.note ? FontJson(*result.note) : FontJson(nullptr);
  return out;
}

// Taken by value so that a caller who passes a temporary has the font bytes moved into the JSON,
// not copied.
FontJson to_json(VfExportResult result) {
  FontJson out = FontJson::object();
  out["bytes"] = FontJson::binary(std::move(result.bytes));
  out["instanced"] = result.instanced;
  out["note"] = std::move(result.note);
  return out;
}

FontJson to_json(const AdobeFontsProbe& probe) {
  FontJson out = FontJson::object();
  out["livetype_present"] = probe.livetype_present;
  out["font_count"] = probe.font_count;
  out["sample_families"] = probe.sample_families;
  out["has_server_state_hash"] = probe.has_server_state_hash;
  out["verdict"] = probe.verdict;
  return out;
}

// The outcome starts as success and is changed only by the callback, whose false asks the scan to
// stop at the failed record.
std::expected<void, std::string> write_library(const std::vector<FontRoot>& roots, LibraryLayout layout,
                                               const std::function<void(std::string_view)>& out) {
  std::expected<void, std::string> outcome;
  bool first = true;
  if (layout == LibraryLayout::array) out("[");
  for_each_font_record(roots, [&](FontRecord&& record) {
    auto text = write_json(to_json(record));
    if (!text) {
      outcome = std::unexpected(std::move(text.error()));
      return false;
    }
    if (layout == LibraryLayout::array) {
      // The comma goes in front of each record but the first, since nobody knows yet which one is
      // last. Two records arrive as "[", "{…}", ",{…}", "]"; an empty scan gives "[]".
      if (!first) text->insert(0, 1, ',');
    } else {
      *text += '\n';
    }
    first = false;
    out(*text);
    return true;
  });
  // After a failure the bracket is left out, so the cut-off answer does not parse as a complete
  // array.
  if (outcome && layout == LibraryLayout::array) out("]");
  return outcome;
}

std::string axes_json(const std::map<std::string, float>& axes) {
  // Starting from an object makes an empty map come out as "{}"; a default value would give
  // "null".
  FontJson out = FontJson::object();
  for (const auto& [tag, value] : axes) out[tag] = value;
  return out.dump();
}

}  // namespace typestead::fonts
