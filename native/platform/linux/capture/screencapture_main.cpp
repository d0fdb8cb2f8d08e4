// screencapture: takes a picture of the X screen and writes it as a JPEG file.
//
//   screencapture [-t jpg] [-T seconds] [-x] [-C] [-i [-W]] FILE
//
// -t picks the format (JPEG only), -T waits before capturing, -x asks for silence (there is no
// capture sound here), -C draws the pointer in, -i lets the user drag an area or (with -W, or after
// pressing space) click a window; Escape backs out. In a Wayland session the desktop portal takes
// the picture and shows its own dialog for -i. Exit status 0 with the file written; 1 with
// no file when the user backed out (nothing on standard error) or capturing failed (the reason on
// standard error); 2 for a bad command line.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "capture_image.h"

namespace {

struct Options {
  unsigned delay_seconds = 0;
  bool cursor = false;
  bool interactive = false;
  bool window_mode = false;
  std::string file;
};

int usage(const std::string& problem) {
  std::fprintf(stderr, "screencapture: %s\nusage: screencapture [-t jpg] [-T seconds] [-x] [-C] [-i [-W]] FILE\n",
               problem.c_str());
  return 2;
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 1;
}

// In a Wayland session the X display (if any) shows only X programs; the portal sees everything.
bool is_wayland_session() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  if (type != nullptr && std::string_view(type) == "wayland") return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland != nullptr && wayland[0] != '\0';
}

int write_image(const std::string& file, const typestead::capture::RgbImage& image) {
  if (auto written = typestead::capture::write_jpeg_exclusive(file, image); !written) return fail(written.error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace typestead::capture;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') {
      if (!options.file.empty()) return usage("more than one file given");
      options.file = arg;
      continue;
    }
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const char flag = arg[k];
      if (flag == 't' || flag == 'T') {
        // The value is the rest of this argument or the next one.
        std::string value = k + 1 < arg.size() ? std::string(arg.substr(k + 1)) : (i + 1 < argc ? argv[++i] : "");
        k = arg.size();
        if (flag == 't') {
          if (value != "jpg" && value != "jpeg") return usage("only the jpg format is supported, not \"" + value + "\"");
        } else {
          if (value.empty() || !std::all_of(value.begin(), value.end(), ::isdigit) || value.size() > 6) {
            return usage("-T needs a whole number of seconds");
          }
          options.delay_seconds = static_cast<unsigned>(std::stoul(value));
        }
      } else if (flag == 'x') {
        // Nothing to silence.
      } else if (flag == 'C') {
        options.cursor = true;
      } else if (flag == 'i') {
        options.interactive = true;
      } else if (flag == 'W') {
        options.window_mode = true;
      } else {
        return usage(std::string("unknown option -") + flag);
      }
    }
  }
  if (options.file.empty()) return usage("no file given");

  if (options.delay_seconds > 0) std::this_thread::sleep_for(std::chrono::seconds(options.delay_seconds));

  if (is_wayland_session()) {
    // The portal draws the pointer and runs any selection itself.
    auto captured = capture_through_portal(options.interactive);
    if (!captured) return fail(captured.error());
    if (!*captured) return 1;  // backed out: no file, no message
    return write_image(options.file, **captured);
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return fail("cannot open the X display");

  XWindowAttributes root{};
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  Rect area{0, 0, root.width, root.height};
  if (options.interactive) {
    auto selected = select_interactively(display, options.window_mode);
    if (!selected) return fail(selected.error());
    if (!*selected) return 1;  // backed out: no file, no message
    area = **selected;
    // Keep the area on the screen.
    const int right = std::min(area.x + area.width, root.width);
    const int bottom = std::min(area.y + area.height, root.height);
    area.x = std::max(area.x, 0);
    area.y = std::max(area.y, 0);
    area.width = right - area.x;
    area.height = bottom - area.y;
    if (area.width <= 0 || area.height <= 0) return 1;
  }

  auto image = grab_screen(display, area, options.cursor);
  XCloseDisplay(display);
  if (!image) return fail(image.error());
  return write_image(options.file, *image);
}
