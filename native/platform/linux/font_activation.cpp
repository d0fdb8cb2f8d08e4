// Font activation through fontconfig: the user font folder's cache is rescanned and the face must
// then be part of the current configuration, which every fontconfig application reads.
#include "platform/font_activation.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <cstring>
#include <filesystem>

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
  return {FontActivation::Status::failed, "fontconfig", FcResultNoMatch};
}

void forget_font_file(const std::string& path) {
  if (FcInit()) rescan_folder(std::filesystem::path(path).parent_path().string());
}

}  // namespace typestead::platform
