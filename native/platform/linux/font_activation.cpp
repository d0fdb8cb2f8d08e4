// Font activation through fontconfig: the user font folder's cache is rescanned and the face must
// then be part of the current configuration, which every fontconfig application reads.
#include "platform/font_activation.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace typestead::platform {
namespace {

bool set_has_file(FcFontSet* set, const std::string& path) {
  if (!set) return false;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file &&
        std::strcmp(reinterpret_cast<const char*>(file), path.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool configuration_has_file(const std::string& path) {
  FcConfig* config = FcConfigGetCurrent();
  return config && (set_has_file(FcConfigGetFonts(config, FcSetSystem), path) ||
                    set_has_file(FcConfigGetFonts(config, FcSetApplication), path));
}

// Rewrites the folder's cache and reloads the configuration from disk. An existing cache is
// updated with just the new files; a folder without one is scanned whole.
bool rescan_folder(const std::string& folder) {
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return false;
  const auto* dir = reinterpret_cast<const FcChar8*>(folder.c_str());
  FcCache* cache = FcDirCacheRescan(dir, config);
  if (!cache) cache = FcDirCacheRead(dir, FcFalse, config);
  if (!cache) return false;
  FcDirCacheUnload(cache);
  return FcInitReinitialize() == FcTrue;
}

bool folder_is_configured(const std::string& folder) {
  FcConfig* config = FcConfigGetCurrent();
  FcStrList* dirs = config ? FcConfigGetFontDirs(config) : nullptr;
  if (!dirs) return false;
  bool found = false;
  while (FcChar8* dir = FcStrListNext(dirs)) {
    if (std::filesystem::path(reinterpret_cast<const char*>(dir)) == std::filesystem::path(folder)) found = true;
  }
  FcStrListDone(dirs);
  return found;
}

// fontconfig has no error texts of its own; the reason says which of its answers refused the file:
// the folder is not in its configuration, or its font reader finds no face in the file.
std::string refusal_reason(const std::string& path, const std::string& folder) {
  if (!folder_is_configured(folder)) return "the folder " + folder + " is not in its configuration";
  int faces = 0;
  if (FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &faces)) {
    FcPatternDestroy(face);
    return "the face was not in its configuration after the rescan";
  }
  return "it found no font it can read in " + path;
}

// A folder as one word for a POSIX shell: quoted only when it holds anything beyond the plain set.
std::string shell_word(const std::string& text) {
  constexpr std::string_view kPlain = "/._-+@%,:=";
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || kPlain.find(c) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

FontActivation outcome(FontActivation::Status status) {
  FontActivation activation;
  activation.status = status;
  return activation;
}

}  // namespace

FontActivation activate_font_file(const std::string& path) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) {
    g_clear_error(&error);
    return outcome(FontActivation::Status::cannot_address);
  }
  g_free(uri);
  if (!FcInit()) return outcome(FontActivation::Status::failed_without_detail);
  if (configuration_has_file(path)) return outcome(FontActivation::Status::already_registered);
  if (!rescan_folder(std::filesystem::path(path).parent_path().string())) {
    return outcome(FontActivation::Status::failed_without_detail);
  }
  if (configuration_has_file(path)) return outcome(FontActivation::Status::registered);
  // The folder is not one fontconfig reads, or the file is not a font it accepts.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return {FontActivation::Status::failed, "fontconfig", FcResultNoMatch, refusal_reason(path, folder)};
}

std::string activation_failure_note(const FontActivation& activation, const std::string& install_folder) {
  std::string note =
      "The font is in your Fonts folder, but fontconfig has not switched it on. In Terminal, run  fc-cache -f " +
      shell_word(install_folder) + "  then reopen your apps.";
  if (activation.status == FontActivation::Status::failed && !activation.reason.empty()) {
    note += " (fontconfig: " + activation.reason + ")";
  }
  return note;
}

void forget_font_file(const std::string& path) {
  if (FcInit()) rescan_folder(std::filesystem::path(path).parent_path().string());
}

}  // namespace typestead::platform
