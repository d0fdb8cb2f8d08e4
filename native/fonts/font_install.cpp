/*
 * Puts a font, or one face taken out of a collection, into the install folder under a free name
 * and asks the font service to activate it; removal deletes the file first and then has the
 * service forget it. Both install routes check the font signature before the folder is created,
 * and what they write goes through write_new_file, so the path handed to finish may carry a number
 * the caller did not ask for. Failures come back as text, but a failed activation still counts as
 * an install, with a note.
 */
#include "fonts/font_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fonts/face_bytes.h"
#include "fonts/face_extract.h"
#include "fonts/font_file.h"
#include "fonts/font_id.h"
#include "fonts/font_roots.h"
#include "fonts/text_encoding.h"

namespace typestead::fonts {
namespace fs = std::filesystem;
namespace {

// The highest number tried; together with the plain name that makes 1000 names.
constexpr int kMaxNumberedNames = 999;

// A leading "/" stays as a component of its own, so an absolute path never matches a relative one:
// "/a//./b/" gives "/", "a", "b". A ".." is kept as it stands, not resolved.
std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  if (!path.empty() && path.front() == '/') parts.push_back("/");
  std::size_t start = 0;
  while (start <= path.size()) {
    // min turns "no more slashes" into the path's length, so the last component is still taken;
    // start then passes the end and the loop stops.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  return parts;
}

struct NameParts {
  std::string stem, extension;
};

// Splits at the last dot, so "a.b.ttf" gives "a.b" and "ttf". A dot in first place belongs to the
// stem: ".ttf" is a stem without an extension.
NameParts split_name(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// lstat does not follow links, so a link whose target is gone still counts as a taken name.
bool exists_at(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// A file created for writing at the first free name; O_EXCL makes "free" hold even against a
// file that appears between looking and creating.
struct ClaimedFile {
  int fd;
  std::string path;
};

// Tries the candidate as given, then numbered names beside it: "Name.ttf", "Name-1.ttf",
// "Name-2.ttf". On success the caller owns the open descriptor and has to close it.
std::expected<ClaimedFile, std::string> claim_free_name(const std::string& candidate) {
  const fs::path as_path(candidate);
  const std::string folder = as_path.has_parent_path() ? as_path.parent_path().string() : ".";
  const NameParts parts = split_name(as_path.filename().string());
  // The fallbacks shape only the numbered names; the first try uses the candidate unchanged.
  // "Name" without an extension is therefore followed by "Name-1.ttf".
  const std::string stem = parts.stem.empty() ? "font" : parts.stem;
  const std::string extension = parts.extension.empty() ? "ttf" : parts.extension;
  for (int n = 0; n <= kMaxNumberedNames; ++n) {
    const std::string path =
        n == 0 ? candidate : join_path(folder, stem + "-" + std::to_string(n) + "." + extension);
    if (exists_at(path)) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return ClaimedFile{fd, path};
    // EEXIST means the name was taken since the look above, so the next number is tried; any other
    // error, such as a denied permission, ends the search.
    if (errno != EEXIST) return std::unexpected(std::string(std::strerror(errno)));
  }
  return std::unexpected(as_path.filename().string() + " and " + stem + "-1." + extension + " to " + stem + "-" +
                         std::to_string(kMaxNumberedNames) + "." + extension + " are all taken in " + folder +
                         "; remove or rename some of them and try again");
}

// Answers the path that was really created, which callers must use from here on in place of the
// candidate.
std::expected<std::string, std::string> write_new_file(const std::string& candidate,
                                                       const std::vector<std::uint8_t>& bytes) {
  auto claimed = claim_free_name(candidate);
  if (!claimed) return std::unexpected(claimed.error());
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than offered, so the loop continues after the part that was
    // accepted; a call interrupted by a signal is simply repeated.
    const ssize_t n = ::write(claimed->fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Kept before close, which may set errno itself.
      const int error = errno;
      ::close(claimed->fd);
      return std::unexpected(std::string(std::strerror(error)));
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result decides whether the file
  // counts as written.
  if (::close(claimed->fd) != 0) return std::unexpected(std::string(std::strerror(errno)));
  return claimed->path;
}

// A folder that is already there is no error, so this can run before each install.
std::expected<std::string, std::string> ensure_install_folder() {
  const auto folder = install_folder();
  if (!folder) return std::unexpected("could not resolve user fonts directory");
  std::error_code error;
  fs::create_directories(*folder, error);
  if (error) return std::unexpected("could not create " + *folder + ": " + error.message());
  return *folder;
}

// The service gets the path's own bytes, while the result carries the utf8_lossy form. The file
// stays in place whatever the activation answers.
InstallResult finish(const std::string& path, bool already_existed, const FontService& service) {
  const ActivationOutcome outcome = describe_activation(service.activate(path), path);
  return {utf8_lossy(path), already_existed, outcome.activated, outcome.note};
}

// Resolves links on both sides before comparing. If either path cannot be resolved the answer is
// false, which makes the caller copy the font.
bool same_file_after_resolving(const std::string& a, const std::string& b) {
  std::error_code error_a, error_b;
  const fs::path resolved_a = fs::canonical(a, error_a), resolved_b = fs::canonical(b, error_b);
  return !error_a && !error_b && resolved_a == resolved_b;
}

}  // namespace

std::optional<std::string> install_folder() {
  if (const char* configured = std::getenv("TYPESTEAD_INSTALL_DIR");
      configured && *configured && is_valid_utf8(configured)) {
    return std::string(configured);
  }
  if (auto home = home_folder()) return platform::user_font_folder(*home);
  return std::nullopt;
}

// A font that was registered before is as good as one registered now. Both failed states leave the
// switch and get a note built from the folder, not from the file.
ActivationOutcome describe_activation(const platform::FontActivation& activation, const std::string& path) {
  using Status = platform::FontActivation::Status;
  switch (activation.status) {
    case Status::registered:
    case Status::already_registered:
      return {true, std::nullopt};
    case Status::cannot_address:
      return {false, "could not address " + utf8_lossy(path)};
    case Status::failed:
    case Status::failed_without_detail:
      break;
  }
  const std::string folder = fs::path(path).parent_path().string();
  return {false, platform::activation_failure_note(activation, utf8_lossy(folder))};
}

std::optional<std::string> final_component(const std::string& path) {
  const auto parts = components(path);
  // None of these can name a file inside a folder, so callers fall back to a name of their own.
  // "../../x.ttf" yields "x.ttf", which keeps the joined path in the install folder.
  if (parts.empty() || parts.back() == "/" || parts.back() == "..") return std::nullopt;
  return parts.back();
}

bool path_is_inside(const std::string& path, const std::string& folder) {
  const auto inner = components(path), outer = components(folder);
  // The size check comes first because equal reads as many components from inner as outer has.
  // Comparing whole components keeps "/fonts2/a.ttf" out of "/fonts", where a plain text prefix
  // would match; a folder counts as inside itself.
  return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

// Face 2 of "/x/Name.ttc" becomes "Name-face2.ttf", or "Name-face2.otf" when it is CFF flavoured.
std::string collection_face_name(const std::string& source_path, std::uint32_t face_index, bool cff_flavoured) {
  const NameParts parts = split_name(final_component(source_path).value_or(""));
  const std::string stem = parts.stem.empty() ? "font" : parts.stem;
  return stem + "-face" + std::to_string(face_index) + (cff_flavoured ? ".otf" : ".ttf");
}

// A collection has the face named by the id extracted and written as a font of its own; any other
// font is copied whole and its face index plays no part.
std::expected<InstallResult, std::string> install_font(const std::string& font_id,
                                                       const std::optional<std::string>& target_name,
                                                       const FontService& service) {
  const FontId id = parse_font_id(font_id);
  std::error_code missing;
  if (!fs::exists(id.path, missing)) return std::unexpected("source font not found: " + id.path);
  // Checked before the install folder is created: a refused name leaves nothing behind.
  const auto file = open_font_file(id.path);
  if (!file) return std::unexpected(read_failure_text(file.error()));
  const auto folder = ensure_install_folder();
  if (!folder) return std::unexpected(folder.error());
  const auto source = file->read_all();
  if (!source) return std::unexpected("read failed: " + source.error());

  // The size is tested first so that load_u32 has its four bytes to read.
  const bool collection = source->size() >= 4 && load_u32(source->data()) == kTagTtcf;
  std::string name;
  if (collection) {
    const auto version = collection_face_version(*source, id.face_index);
    // A face without a readable version is named ".ttf" here; whether it can be installed at all
    // is settled by extract_face below.
    name = collection_face_name(id.path, id.face_index, version && *version == kTagOtto);
  } else {
    name = final_component(id.path).value_or("font.ttf");
  }
  // Only the last component of the wanted name is used; if it has none, the name derived from the
  // source stands.
  if (target_name) name = final_component(*target_name).value_or(name);
  const std::string candidate = join_path(*folder, name);

  if (collection) {
    const auto face = extract_face(*source, id.face_index);
    if (!face) return std::unexpected(face.error());
    const auto written = write_new_file(candidate, *face);
    if (!written) return std::unexpected("write failed: " + written.error());
    return finish(*written, false, service);
  }
  // The source may already be the very file in the install folder, directly or through a link.
  // Without this check it would get a numbered copy of itself; instead it is only activated.
  if (exists_at(candidate) && same_file_after_resolving(candidate, id.path)) {
    return finish(candidate, true, service);
  }
  const auto copied = write_new_file(candidate, *source);
  if (!copied) return std::unexpected("copy failed: " + copied.error());
  return finish(*copied, false, service);
}

// There is no source path to compare with, so installing the same bytes twice under one name gives
// a second, numbered file. The checks on name and content run before the folder is created.
std::expected<InstallResult, std::string> install_font_bytes(const std::string& filename,
                                                             const std::vector<std::uint8_t>& bytes,
                                                             const FontService& service) {
  if (trim_unicode_whitespace(filename).empty()) return std::unexpected("filename required");
  if (bytes.empty()) return std::unexpected("empty bytes");
  if (!starts_as_font(bytes)) return std::unexpected(not_a_font_text(filename));
  const auto folder = ensure_install_folder();
  if (!folder) return std::unexpected(folder.error());
  const std::string candidate = join_path(*folder, final_component(filename).value_or("font.ttf"));
  const auto written = write_new_file(candidate, bytes);
  if (!written) return std::unexpected("write failed: " + written.error());
  return finish(*written, false, service);
}

std::expected<bool, std::string> uninstall_font(const std::string& path, const FontService& service) {
  const auto folder = install_folder();
  if (!folder) return std::unexpected("this system has no user Fonts folder");
  std::error_code error;
  if (!fs::exists(path, error)) return false;
  // Both sides are resolved, so a Fonts folder reached through a link still matches its own files,
  // and a link in it that points elsewhere is refused by the parent check below.
  const fs::path resolved_folder = fs::canonical(*folder, error);
  if (error) return std::unexpected("Fonts folder: " + error.message());
  const fs::path resolved = fs::canonical(path, error);
  if (error) return std::unexpected(path + ": " + error.message());
  // Only direct children pass; a font in a subfolder is refused.
  if (resolved.parent_path() != resolved_folder) {
    return std::unexpected("Only a font in your Fonts folder can be removed here.");
  }
  std::string extension = split_name(resolved.filename().string()).extension;
  // Lower case lets "A.TTF" through. The parameter is unsigned char because tolower is undefined
  // for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != "ttf" && extension != "otf") return std::unexpected("That is not a font file.");
  // remove answers false without an error when the file vanished in the meantime, hence the ENOENT
  // text supplied below.
  if (!fs::remove(resolved, error) || error) {
    return std::unexpected("Could not remove " + resolved.string() + ": " +
                           (error ? error.message() : std::string(std::strerror(ENOENT))));
  }
  // Runs only after the file is gone, with the resolved path rather than the one passed in.
  service.forget(resolved.string());
  return true;
}

bool is_in_user_fonts(const std::string& font_id) {
  const auto folder = install_folder();
  return folder && path_is_inside(parse_font_id(font_id).path, *folder);
}

}  // namespace typestead::fonts
