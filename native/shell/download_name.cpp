/*
 * Chooses the name and path for a download and the text that describes its folder. A suggestion
 * goes through `safe_download_name` first; `free_download_path` then tries that name and numbered
 * variants until its callback reports one free. Paths are handled as text, so only the callback
 * may look at the disk.
 */
#include "shell/download_name.h"

namespace typestead {

std::string safe_download_name(std::string_view suggested) {
  // Both kinds of separator count: "a\b/kit.zip" gives "kit.zip", and "a/" leaves nothing and ends
  // as "download".
  size_t cut = suggested.find_last_of("/\\");
  std::string_view base = cut == std::string_view::npos ? suggested : suggested.substr(cut + 1);
  std::string name;
  for (char c : base) {
    // Without the cast, bytes of UTF-8 letters would be negative where char is signed, and would
    // be dropped as control characters.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name.push_back(c);
  }
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

std::filesystem::path free_download_path(const std::filesystem::path& folder, std::string_view name,
                                         const std::function<bool(const std::filesystem::path&)>& exists) {
  // The name must already be plain, because joining an absolute path would replace the folder.
  std::filesystem::path candidate = folder / std::string(name);
  if (!exists(candidate)) return candidate;
  // "kit.zip" → "kit (1).zip"; a name without an extension, or a dot file, keeps its whole name.
  std::string text(name);
  size_t dot = text.rfind('.');
  // "kit.tar.gz" splits at its last dot into "kit.tar (1).gz"; ".profile" becomes ".profile (1)".
  if (dot == 0 || dot == std::string::npos) dot = text.size();
  const std::string stem = text.substr(0, dot);
  const std::string extension = text.substr(dot);
  for (int n = 1;; ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!exists(candidate)) return candidate;
  }
}

namespace {

// The path without dot segments or a trailing separator.
std::filesystem::path plain_folder(const std::filesystem::path& folder) {
  auto plain = folder.lexically_normal();
  // "/a/b/" has an empty last part, so its parent "/a/b" is taken; the root stays as it is.
  if (!plain.has_filename() && plain != plain.root_path()) plain = plain.parent_path();
  return plain;
}

}  // namespace

std::string download_folder_label(const std::filesystem::path& folder, const std::filesystem::path& downloads,
                                  const std::filesystem::path& home) {
  const auto plain = plain_folder(folder);
  if (!downloads.empty() && plain == plain_folder(downloads) && plain.has_filename()) {
    return plain.filename().string();
  }
  if (!home.empty()) {
    const auto inside = plain.lexically_relative(plain_folder(home));
    if (inside == ".") return "~";
    // With home "/home/u", "/home/u/docs" gives "docs" and so "~/docs", while "/home/v" gives
    // "../v" and keeps its whole path.
    if (!inside.empty() && *inside.begin() != "..") return "~/" + inside.string();
  }
  return plain.string();
}

}  // namespace typestead
