#pragma once
// Pinning the axes of a variable font into its outlines with fontTools' instancer. Whenever Python
// or fontTools cannot do it, the source comes back unchanged with a note saying why.
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

namespace typestead::fonts {

struct VfExportResult {
  std::vector<std::uint8_t> bytes;
  bool instanced = false;
  std::string note;
};

// The program text handed to the interpreter with -c.
extern const char* const kInstancerScript;

// Fails only when the source cannot be loaded or the instancer's inputs cannot be written.
std::expected<VfExportResult, std::string> export_variable_font(const std::string& font_id,
                                                                const std::map<std::string, float>& axes);

}  // namespace typestead::fonts
