#pragma once
// JSON for the font services' results. Real numbers are single-precision and written in the
// shortest form that reads back to the same float (0.5185547, 650.0); keys keep insertion order.
#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fonts/adobe_probe.h"
#include "fonts/font_install.h"
#include "fonts/library_scan.h"
#include "fonts/variable_export.h"

namespace typestead::fonts {

using FontJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                      std::int64_t, std::uint64_t, float>;

FontJson to_json(const FontRecord& record);
FontJson to_json(const std::vector<FontRecord>& records);
FontJson to_json(const std::vector<DirectoryEntry>& entries);
// Byte arrays are binary values; the bridge writes them as arrays of integers 0-255.
FontJson to_json(const InstallResult& result);
FontJson to_json(VfExportResult result);
FontJson to_json(const AdobeFontsProbe& probe);

// The library scan as the page receives it, written one record at a time into `out` (the whole
// answer is never held): as one JSON array (the scan command) or as one record per line, each line
// ending in "\n" (the shell's scan route). Fails with the JSON writer's message at the first record
// it cannot write; what `out` received by then is incomplete.
enum class LibraryLayout { array, lines };
std::expected<void, std::string> write_library(const std::vector<FontRoot>& roots, LibraryLayout layout,
                                               const std::function<void(std::string_view)>& out);

// An axis map in tag (byte) order, compact: {"wdth":87.5,"wght":650.0}.
std::string axes_json(const std::map<std::string, float>& axes);

}  // namespace typestead::fonts
