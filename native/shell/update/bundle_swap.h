#pragma once
// Replacing the bundle folder with a freshly unpacked one in a single step, and undoing it.
//
// The swap exchanges the two folders atomically (renameat2 with RENAME_EXCHANGE), so a running or
// crashing process finds either the whole old bundle or the whole new one, never a mix. On file
// systems without the exchange it falls back to two renames, undoing the first if the second
// fails. The old bundle is kept beside the new one as "<bundle>.previous" until the new version
// has shown its page, and updates leave their work in hidden ".<bundle>.update-*" folders beside
// the bundle, which the next start removes.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace typestead::update {

// For tests: answers an errno to make the named step fail as if the system had refused it, or 0.
// Steps: "sync", "clear-previous", "exchange", "keep-previous", "move-old", "move-new".
using StepFault = std::function<int(std::string_view step)>;

std::filesystem::path previous_bundle_of(const std::filesystem::path& bundle);

// Puts `fresh` where `bundle` is and the old bundle at previous_bundle_of(bundle). `fresh` is
// written to disk first, so a power cut after the swap cannot leave a bundle of empty files. On
// failure the bundle folder is as it was.
std::expected<void, std::string> swap_in_bundle(const std::filesystem::path& fresh, const std::filesystem::path& bundle,
                                                const StepFault& fault = {});

// Puts the previous bundle back (after a swap whose new program could not be started).
std::expected<void, std::string> swap_back_bundle(const std::filesystem::path& bundle);

// A hidden work folder beside the bundle, on the same file system so the swap is a rename.
std::expected<std::filesystem::path, std::string> make_update_folder(const std::filesystem::path& bundle);

// Removes work folders that an interrupted update left beside the bundle.
void remove_update_leftovers(const std::filesystem::path& bundle);

// Removes the previous bundle once the new version runs.
void remove_previous_bundle(const std::filesystem::path& bundle);

// Words for a failed file-system step: the page names full disks and refused permissions by them.
std::string file_system_failure(std::string_view what, int code);

}  // namespace typestead::update
