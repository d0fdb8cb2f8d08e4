#pragma once
// Installing fonts into the user's Fonts folder and removing them again. Nothing is ever
// overwritten: a taken name gets a numbered sibling.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/font_activation.h"

namespace typestead::fonts {

struct InstallResult {
  std::string installed_path;
  bool already_existed = false;
  bool activated = false;
  std::optional<std::string> note;  // null when activated
};

// The system's font service, passed in so tests can stand in for it.
struct FontService {
  std::function<platform::FontActivation(const std::string& path)> activate = platform::activate_font_file;
  std::function<void(const std::string& path)> forget = platform::forget_font_file;
};

// TYPESTEAD_INSTALL_DIR when set, UTF-8 and not empty; else the home folder's user font folder.
std::optional<std::string> install_folder();

// The user-facing outcome of an activation attempt.
struct ActivationOutcome {
  bool activated = false;
  std::optional<std::string> note;
};
ActivationOutcome describe_activation(const platform::FontActivation& activation, const std::string& path);

// The last component of a path, ignoring "." and empty components; nothing for "..", "/" or "".
std::optional<std::string> final_component(const std::string& path);

// Whether `path` lies in `folder` or below it, compared component by component without touching
// the file system.
bool path_is_inside(const std::string& path, const std::string& folder);

// The name a face of a collection gets: "<stem>-face<index>.<ttf|otf>".
std::string collection_face_name(const std::string& source_path, std::uint32_t face_index, bool cff_flavoured);

std::expected<InstallResult, std::string> install_font(const std::string& font_id,
                                                       const std::optional<std::string>& target_name,
                                                       const FontService& service = {});

std::expected<InstallResult, std::string> install_font_bytes(const std::string& filename,
                                                             const std::vector<std::uint8_t>& bytes,
                                                             const FontService& service = {});

// True when a file was removed, false when nothing was at the path.
std::expected<bool, std::string> uninstall_font(const std::string& path, const FontService& service = {});

bool is_in_user_fonts(const std::string& font_id);

}  // namespace typestead::fonts
