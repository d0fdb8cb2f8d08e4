#pragma once
// Where a file the page hands over as a download is saved: in the downloads folder, under the name
// the page suggests, never over a file that is already there ("kit.zip" becomes "kit (1).zip").

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace typestead {

// The suggested name reduced to one plain file name (no folders, no dot segments, no control
// characters); "download" when nothing usable is left.
std::string safe_download_name(std::string_view suggested);

// The first path in `folder` for `name` that `exists` reports free.
std::filesystem::path free_download_path(const std::filesystem::path& folder, std::string_view name,
                                         const std::function<bool(const std::filesystem::path&)>& exists);

// How the page names the folder a file was saved in: "Downloads" (the folder's own name) for the
// downloads folder, "~/…" inside the home folder, else the whole path.
std::string download_folder_label(const std::filesystem::path& folder, const std::filesystem::path& downloads,
                                  const std::filesystem::path& home);

}  // namespace typestead
