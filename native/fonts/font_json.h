#pragma once
// JSON for the font services' results. Real numbers are single-precision and written in the
// shortest form that reads back to the same float (0.5185547, 650.0); keys keep insertion order.
#include <map>
#include <string>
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

// An axis map in tag (byte) order, compact: {"wdth":87.5,"wght":650.0}.
std::string axes_json(const std::map<std::string, float>& axes);

}  // namespace typestead::fonts
