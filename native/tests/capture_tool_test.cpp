// The screencapture tool on a private X server: what it writes is decoded with libjpeg, and the
// user's drags, clicks and keys are played through the XTEST extension.
// gtest first: the X headers define macros such as None.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/wait.h>

#include <cstdio>

#include "fonts/command_table.h"
#include "platform/process.h"
#include "jpeg_support.h"
#include "test_support.h"

namespace typestead {
namespace {

using namespace testing_support;

// Each test gets its own X server, temporary folder and output path, and acts as a second X client
// beside the tool. Tests with user input call start, wait_for_selection_grab, the input helpers
// and then finish; those without use capture, which starts and waits in one step.
class CaptureTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also skips the test body, but TearDown still runs, which is why it checks
    // display_ for null.
    if (server_.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // A plain window of one colour; without a window manager it sits exactly where asked.
  Window show_window(int x, int y, int width, int height, unsigned long rgb) {
    // The border width is 0, so a captured window measures exactly width by height. `rgb` goes in
    // as a raw pixel value, which gives the intended colour on a true-colour screen laid out as
    // 0xRRGGBB.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, 0, rgb);
    XMapRaised(display_, window);
    XSync(display_, False);
    // Mapping takes effect on the server, so this polls for up to about a second (100 times 10 ms)
    // until the window is viewable.
    for (int i = 0; i < 100; ++i) {
      XWindowAttributes attributes{};
      XGetWindowAttributes(display_, window, &attributes);
      if (attributes.map_state == IsViewable) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Paints the background now, and the sync waits until the server has done it, so a capture
    // started afterwards finds the colour on the screen.
    XClearWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  struct Run {
    pid_t pid;
    fs::path error_file;
  };
  Run start(const std::vector<std::string>& arguments) {
    // Every run truncates the same file, so a test that starts the tool several times reads only
    // the latest run's messages.
    const fs::path error_file = dir_ / "stderr.txt";
    const int err = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    platform::SpawnRequest request{TYPESTEAD_CAPTURE_PATH, arguments, std::nullopt, {{"DISPLAY", server_.display()}}, -1,
                                   err};
    auto pid = platform::spawn_process(request);
    ::close(err);
    EXPECT_TRUE(pid.has_value());
    return {pid.value_or(-1), error_file};
  }
  int finish(const Run& run) {
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    // A tool killed by a signal gives -1, which cannot be mistaken for one of its exit statuses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int capture(const std::vector<std::string>& arguments) { return finish(start(arguments)); }

  // Waits until the tool holds the pointer, as the user would see the crosshair.
  void wait_for_selection_grab() {
    // Tries to take the pointer itself. AlreadyGrabbed means another client, here the tool, holds
    // it and input can be played. A successful grab means the tool is not ready, so it is released
    // at once to leave the pointer free for the tool. Gives up after about five seconds (500 times
    // 10 ms).
    const Window root = DefaultRootWindow(display_);
    for (int i = 0; i < 500; ++i) {
      const int result = XGrabPointer(display_, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      if (result == AlreadyGrabbed) return;
      if (result == GrabSuccess) XUngrabPointer(display_, CurrentTime);
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the tool never grabbed the pointer";
  }

  void move(int x, int y) {
    // The sync in this and the next two helpers returns once the server has processed the event,
    // so steps played one after another keep their order.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display_, 1, down, CurrentTime);
    XSync(display_, False);
  }
  void key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
  }

  // Members are destroyed in reverse order and built in this one: shot_ needs dir_ to exist first.
  // The connection is closed in TearDown, while the server is still alive.
  XServer server_;
  Display* display_ = nullptr;
  TempDir dir_;
  fs::path shot_ = dir_ / "shot.jpg";
};

TEST_F(CaptureTool, WholeScreenIsAJpegOfWhatIsShown) {
  show_window(100, 100, 60, 40, 0xFF0000);
  ASSERT_EQ(capture({"-t", "jpg", "-x", "-C", shot_.string()}), 0) << read_file(dir_ / "stderr.txt");
  const auto image = decode_jpeg(read_file(shot_));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 480);
  // The window covers x 100 to 159 and y 100 to 139, so this is its centre, away from edges that
  // compression blurs. The bounds are loose because JPEG does not keep exact colours.
  const std::uint8_t* red = image->at(130, 120);
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[1], 60);
  EXPECT_LT(red[2], 60);
  EXPECT_EQ(fs::status(shot_).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(CaptureTool, DraggingSelectsAnArea) {
  const Run run = start({"-t", "jpg", "-x", "-i", shot_.string()});
  wait_for_selection_grab();
  // The drag runs from (10, 20) to (110, 80), so the picture must be 110 - 10 = 100 wide and 80 -
  // 20 = 60 high.
  move(10, 20);
  button(true);
  move(60, 40);
  move(110, 80);
  button(false);
  ASSERT_EQ(finish(run), 0) << read_file(run.error_file);
  const auto image = decode_jpeg(read_file(shot_));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->height, 60);
}

TEST_F(CaptureTool, ClickingInWindowModeSelectsTheWindow) {
  show_window(50, 40, 200, 100, 0x00FF00);
  const Run run = start({"-t", "jpg", "-T", "1", "-i", "-W", shot_.string()});
  wait_for_selection_grab();
  // The point lies inside the window, which spans x 50 to 249 and y 40 to 139. The picture starts
  // at the window's corner, so (100, 50) below is its centre.
  move(120, 90);
  button(true);
  button(false);
  ASSERT_EQ(finish(run), 0) << read_file(run.error_file);
  const auto image = decode_jpeg(read_file(shot_));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 200);
  EXPECT_EQ(image->height, 100);
  EXPECT_GT(image->at(100, 50)[1], 200);
}

TEST_F(CaptureTool, SpaceSwitchesAnAreaSelectionToWindows) {
  show_window(300, 200, 80, 70, 0x0000FF);
  const Run run = start({"-t", "jpg", "-x", "-i", shot_.string()});
  wait_for_selection_grab();
  // Sent only after the grab, when the tool is taking input. The click that follows has no drag,
  // which in area mode would select nothing; a picture of 80 by 70 therefore shows that the mode
  // changed.
  key(XK_space);
  move(320, 230);
  button(true);
  button(false);
  ASSERT_EQ(finish(run), 0) << read_file(run.error_file);
  const auto image = decode_jpeg(read_file(shot_));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 80);
  EXPECT_EQ(image->height, 70);
}

TEST_F(CaptureTool, BackingOutWritesNothingAndSaysNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool click_without_drag;
  };
  const Case cases[] = {
      {"escape in area mode", {"-t", "jpg", "-x", "-i"}, false},
      {"escape in window mode", {"-t", "jpg", "-x", "-i", "-W"}, false},
      {"a click is not an area", {"-t", "jpg", "-x", "-i"}, true},
  };
  for (const Case& c : cases) {
    auto arguments = c.arguments;
    arguments.push_back(shot_.string());
    const Run run = start(arguments);
    wait_for_selection_grab();
    if (c.click_without_drag) {
      move(200, 200);
      button(true);
      button(false);
    } else {
      key(XK_Escape);
    }
    // Status 1 with an empty error output marks a cancelled selection; a real failure also exits
    // with 1 but prints a message, as the symlink test below expects.
    EXPECT_EQ(finish(run), 1) << c.name;
    EXPECT_EQ(read_file(run.error_file), "") << c.name;
    EXPECT_FALSE(fs::exists(shot_)) << c.name;
  }
}

TEST_F(CaptureTool, NeverWritesThroughWhatIsAlreadyAtThePath) {
  write_file(dir_ / "precious.txt", "keep me");
  // The output path is a link to an existing file. Following it would overwrite that file, so its
  // unchanged text shows that the tool refused the path instead of writing through it.
  fs::create_symlink(dir_ / "precious.txt", shot_);
  EXPECT_EQ(capture({"-t", "jpg", "-x", "-C", shot_.string()}), 1);
  EXPECT_NE(read_file(dir_ / "stderr.txt").find("cannot create"), std::string::npos);
  EXPECT_EQ(read_file(dir_ / "precious.txt"), "keep me");
}

TEST_F(CaptureTool, BadCommandLinesAreRefused) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-t", "png", shot_.string()}, {"-T", "soon", shot_.string()}, {"-q", shot_.string()}, {"-x"}}) {
    // Status 2 sets a refused command line apart from the 1 of a cancelled or failed capture. The
    // last case has an option but no output path.
    EXPECT_EQ(capture(arguments), 2) << arguments[0];
    EXPECT_FALSE(fs::exists(shot_));
  }
}

TEST_F(CaptureTool, CaptureScreenAnswersADataUrlOfADecodableJpeg) {
  // The real command through the command-line tool, which finds the capture tool beside itself.
  show_window(0, 0, 64, 48, 0xFFFF00);
  // TMPDIR and HOME both point into the test's folder, so a capture file left behind there would
  // be found by the scan at the end.
  const std::map<std::string, std::string> environment = {
      {"PATH", "/usr/bin:/bin"}, {"DISPLAY", server_.display()}, {"TMPDIR", dir_.path().string()},
      {"HOME", dir_.path().string()}};
  const auto output = run_in_environment(environment, {TYPESTEAD_INVOKE_PATH, "capture_screen", "{}"});
  ASSERT_EQ(output.exit_status, 0) << output.standard_error;
  const std::string url = Json::parse(output.standard_output).get<std::string>();
  const std::string prefix = "data:image/jpeg;base64,";
  ASSERT_TRUE(url.starts_with(prefix));
  gsize length = 0;
  guchar* raw = g_base64_decode(url.c_str() + prefix.size(), &length);
  // The decoded bytes can contain zeros, so the string is built with the explicit length. It is a
  // copy, which lets the GLib buffer be freed right away.
  const std::string jpeg(reinterpret_cast<const char*>(raw), length);
  g_free(raw);
  const auto image = decode_jpeg(jpeg);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 480);
  // Yellow is full red and full green, and the point lies inside the 64 by 48 window at the
  // screen's corner.
  EXPECT_GT(image->at(30, 20)[0], 200);
  EXPECT_GT(image->at(30, 20)[1], 200);
  // The capture file is gone once its bytes are in the answer.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("typestead-screen-")) << entry.path();
  }
}

}  // namespace
}  // namespace typestead
