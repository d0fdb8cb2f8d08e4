// typestead-invoke as tests and benchmarks use it: answers on standard output with status 0,
// error texts on standard error with status 1.
#include <gtest/gtest.h>

#include "font_test_support.h"
#include "fonts/command_table.h"
#include "test_support.h"

namespace typestead {
namespace {

using namespace testing_support;

platform::ProgramOutput invoke(const std::vector<std::string>& arguments) {
  auto output = platform::run_program(TYPESTEAD_INVOKE_PATH, arguments);
  EXPECT_TRUE(output.has_value());
  return output.value_or(platform::ProgramOutput{});
}

// Runs the tool with standard input taken from a file.
platform::ProgramOutput invoke_with_input(const std::vector<std::string>& arguments, const std::string& input) {
  TempDir dir;
  write_file(dir / "args.json", input);
  std::string command = std::string("exec ") + TYPESTEAD_INVOKE_PATH;
  for (const auto& argument : arguments) command += " '" + argument + "'";
  command += " < '" + (dir / "args.json").string() + "'";
  auto output = platform::run_program("/bin/sh", {"-c", command});
  return output.value_or(platform::ProgramOutput{});
}

TEST(Invoke, PrintsTheAnswerOrTheErrorText) {
  auto answer = invoke({"engine_status"});
  EXPECT_EQ(answer.exit_status, 0);
  EXPECT_EQ(answer.standard_output,
            "{\"port\":0,\"error\":\"the engine has not been started in this process\",\"log_path\":null}\n");

  auto unknown = invoke({"Engine_status", "{}"});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_EQ(unknown.standard_output, "");
  EXPECT_EQ(unknown.standard_error, "unknown command \"Engine_status\"\n");

  auto bad = invoke({"open_external", "{\"url\": 5}"});
  EXPECT_EQ(bad.exit_status, 1);
  EXPECT_EQ(bad.standard_error,
            "command open_external got an invalid argument \"url\": expected a string, found the number 5\n");
}

TEST(Invoke, ABadCommandLineShowsHowToCallIt) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"a", "b", "c"}}) {
    auto output = invoke(arguments);
    EXPECT_EQ(output.exit_status, 2);
    EXPECT_EQ(output.standard_error, "usage: typestead-invoke COMMAND [JSON-ARGS|-]\n");
  }
}

TEST(Invoke, ReadsArgumentsFromStandardInputWhole) {
  // Three million bytes (far beyond a command line) with a bad value at the very end: the answer
  // names it, so every byte was read and parsed, and the command did not run.
  std::string args = "{\"filename\": \"big.ttf\", \"bytes\": [";
  for (int i = 0; i < 3'000'000; ++i) args += "7,";
  args += "256]}";
  auto output = invoke_with_input({"install_font_bytes", "-"}, args);
  EXPECT_EQ(output.exit_status, 1);
  EXPECT_EQ(output.standard_error,
            "command install_font_bytes got an invalid argument \"bytes\": expected byte values 0-255, found the "
            "number 256 at index 3000000\n");

  auto broken = invoke_with_input({"engine_port", "-"}, "{\"a\": [1, 2");
  EXPECT_EQ(broken.exit_status, 1);
  EXPECT_TRUE(broken.standard_error.starts_with("command engine_port: the arguments are not valid JSON: "));
}

TEST(Invoke, PrintsTheLibraryScanAsTheBridgeAnswersIt) {
  // The scan is printed as it is written rather than held whole; the text is the same.
  TempDir home;
  fs::create_directories(home / ".local/share/fonts/deep");
  fs::copy_file(fonts::testing::fixture_fonts() / "Pack.otc", home / ".local/share/fonts/deep/Pack.otc");
  fs::copy_file(fonts::testing::fixture_fonts() / "Sans.ttf", home / ".local/share/fonts/Sans.ttf");
  auto printed = platform::run_program(
      "/bin/sh", {"-c", "HOME='" + home.path().string() + "' exec " + TYPESTEAD_INVOKE_PATH + " scan_fonts"});
  ASSERT_TRUE(printed.has_value());
  EXPECT_EQ(printed->exit_status, 0) << printed->standard_error;

  fonts::testing::ScopedEnv scoped_home("HOME", home.path().c_str());
  CommandContext ctx;
  const BridgeAnswer answer = dispatch_command(ctx, "scan_fonts", "");
  ASSERT_TRUE(answer.ok);
  EXPECT_NE(answer.json.find("/deep/Pack.otc#2\""), std::string::npos);
  EXPECT_EQ(printed->standard_output, answer.json + "\n");
}

}  // namespace
}  // namespace typestead
