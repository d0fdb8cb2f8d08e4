/*
 * Turns a variable font into a static instance at given axis values by running Python's fontTools
 * in a child process. The font and the axis values are handed over as files in a work folder named
 * after the process id, and the result is read back from there. Failing to load the font or to
 * prepare the inputs is an error. A missing interpreter or a failed run instead yields the source
 * bytes with a false flag and a note saying why, so the caller still gets a usable font.
 */
#include "fonts/variable_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "fonts/face_bytes.h"
#include "fonts/font_json.h"
#include "fonts/text_encoding.h"
#include "platform/process.h"

namespace typestead::fonts {
namespace fs = std::filesystem;

// Run with -c, so sys.argv[0] is "-c" and the three paths follow as 1 to 3. Their order must match
// the argument list in export_variable_font.
const char* const kInstancerScript =
    "\n"
    "import json, sys\n"
    "from fontTools.ttLib import TTFont\n"
    "from fontTools.varLib import instancer\n"
    "src, axes_path, dst = sys.argv[1], sys.argv[2], sys.argv[3]\n"
    "with open(axes_path) as f:\n"
    "    axes = json.load(f)\n"
    "font = TTFont(src)\n"
    "inst = instancer.instantiateVariableFont(font, axes, inplace=False, overlap=True)\n"
    "inst.save(dst)\n";

namespace {

const char* const kInstanceMade =
    "outline-baked variable-font instance via fontTools varLib.instancer. axis values are now part of the "
    "font's outlines, not just CSS hints.";
const char* const kNoAxes = "no axis values in the recipe. source font returned unchanged.";
const char* const kNoInterpreter =
    "fontTools not found on PATH. axis values land via CSS font-variation-settings inside the kit; install "
    "Python + fontTools (`pip install fonttools`) to get outline-baked instances on the next export.";

// $TMPDIR when set, else /tmp; unlike std::filesystem::temp_directory_path this never throws.
fs::path temporary_folder() {
  // An empty TMPDIR counts as unset; otherwise the work folder would become a path relative to the
  // current directory.
  const char* configured = std::getenv("TMPDIR");
  return configured && *configured ? fs::path(configured) : fs::path("/tmp");
}

// Tries the import rather than just looking for the program, so a python3 without fontTools is
// passed over in favour of a python that has it. Nothing is remembered: each export with axes
// probes again.
std::optional<std::string> find_interpreter() {
  for (const char* name : {"python3", "python"}) {
    const auto probe = platform::run_program(name, {"-c", "import fontTools"});
    if (probe && probe->exit_status == 0) return std::string(name);
  }
  return std::nullopt;
}

// The folder's name is fixed per process, so in a shared temporary folder someone else could have
// made it first: it is only used when it is a real folder of ours that nobody else can write to.
std::optional<std::string> unusable_work_folder(const fs::path& folder) {
  // Errors from creating the folders are ignored because the lstat below decides. On a second
  // export in the same process mkdir fails simply because the folder exists, and that is fine.
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  // lstat, not stat: a symbolic link must show up as a link and be refused, even when it leads to
  // a proper folder.
  if (::lstat(folder.c_str(), &info) != 0) return std::string(std::strerror(errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH))) {
    return folder.string() + " is not a private folder of this user";
  }
  return std::nullopt;
}

std::optional<std::string> write_file(const fs::path& path, const void* data, std::size_t size) {
  // O_NOFOLLOW makes the open fail when the file name itself is a symbolic link, and O_TRUNC
  // clears what an earlier export left under the same name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::string(std::strerror(errno));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return std::string(std::strerror(error));
    }
    // write may take only part of the data; the loop goes on from there.
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts too.
  if (::close(fd) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::string trimmed_error_output(const std::string& standard_error) {
  return trim_unicode_whitespace(utf8_lossy(standard_error));
}

}  // namespace

std::expected<VfExportResult, std::string> export_variable_font(const std::string& font_id,
                                                                const std::map<std::string, float>& axes) {
  // Loaded before the axes are looked at, so an id that cannot be loaded is an error even when
  // there is nothing to bake.
  auto source = load_face_bytes(font_id);
  if (!source) return std::unexpected(source.error());
  if (axes.empty()) return VfExportResult{std::move(*source), false, kNoAxes};

  const auto interpreter = find_interpreter();
  if (!interpreter) return VfExportResult{std::move(*source), false, kNoInterpreter};

  const fs::path folder = temporary_folder() / ("typestead-vf-" + std::to_string(::getpid()));
  const fs::path source_path = folder / "source.ttf", axes_path = folder / "axes.json",
                 instance_path = folder / "instance.ttf";
  if (auto refused = unusable_work_folder(folder)) return std::unexpected("failed to write source: " + *refused);
  if (auto failed = write_file(source_path, source->data(), source->size())) {
    return std::unexpected("failed to write source: " + *failed);
  }
  std::string axes_text;
  try {
    axes_text = axes_json(axes);
  } catch (const std::exception& error) {
    return std::unexpected(std::string("failed to encode axes: ") + error.what());
  }
  if (auto failed = write_file(axes_path, axes_text.data(), axes_text.size())) {
    return std::unexpected("failed to write axes: " + *failed);
  }

  const auto run = platform::run_program(
      *interpreter, {"-c", kInstancerScript, source_path.string(), axes_path.string(), instance_path.string()});
  // From here on a failure no longer becomes an error result: source is still held in memory and
  // is moved into the answer.
  if (!run) {
    return VfExportResult{std::move(*source), false,
                          "fontTools probe succeeded but invocation failed: " + run.error() +
                              ". source bytes returned unchanged."};
  }
  if (run->exit_status != 0) {
    return VfExportResult{std::move(*source), false,
                          "fontTools.varLib.instancer failed. source bytes returned unchanged. details: " +
                              trimmed_error_output(run->standard_error)};
  }
  auto instance = read_whole_file(instance_path.string());
  if (!instance) {
    return VfExportResult{std::move(*source), false,
                          "fontTools wrote no output we could read: " + instance.error() +
                              ". source bytes returned unchanged."};
  }
  // The instance is already in memory, so a failed removal does no harm and is ignored. The folder
  // itself stays for the next export of this process.
  std::error_code ignored;
  for (const fs::path& done : {source_path, instance_path, axes_path}) fs::remove(done, ignored);
  return VfExportResult{std::move(*instance), true, kInstanceMade};
}

}  // namespace typestead::fonts
