// Variable-font instance export through fontTools, with interpreters chosen by PATH.
#include <gtest/gtest.h>

#include <unistd.h>

#include "font_test_support.h"
#include "fonts/face_extract.h"
#include "fonts/variable_export.h"

namespace typestead::fonts {
namespace {

using namespace testing;

const std::string kInstanceMade =
    "outline-baked variable-font instance via fontTools varLib.instancer. axis values are now part of the font's "
    "outlines, not just CSS hints.";
const std::string kNoInterpreter =
    "fontTools not found on PATH. axis values land via CSS font-variation-settings inside the kit; install "
    "Python + fontTools (`pip install fonttools`) to get outline-baked instances on the next export.";

// A PATH made of small scripts standing in for interpreters, and a private temporary folder.
class Export : public ::testing::Test {
 protected:
  Export()
      : fixtures_(fixture_fonts()),
        python_(python_with_fonttools()),
        path_env_("PATH", (dir_ / "bin").c_str()), tmp_env_("TMPDIR", (dir_ / "tmp").c_str()) {
    // PATH names only this bin folder, so an interpreter installed on the machine cannot be found
    // by accident. A test that adds no script has no Python at all.
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "tmp");
  }
  // The script names /bin/sh in full, and bodies have to do the same for other tools such as
  // /bin/rm, since PATH holds nothing but these scripts. The execute permission is needed for the
  // script to be started.
  void interpreter(const std::string& name, const std::string& body) {
    const fs::path script = dir_ / "bin" / name;
    write_text(script, "#!/bin/sh\n" + body + "\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  // The real Python with fontTools, and one that cannot import it (no site packages).
  void real_python(const std::string& name) { interpreter(name, "exec " + python_ + " \"$@\""); }
  // -I ignores the Python environment variables and the user's own packages, and -S skips the site
  // module that adds site-packages, so the interpreter runs but importing fontTools fails.
  void python_without_fonttools(const std::string& name) {
    interpreter(name, "exec " + python_ + " -I -S \"$@\"");
  }
  // Must match the name the exporter builds from the process id. Tests in one process share that
  // name but not the folder, as each has its own TMPDIR.
  fs::path work_folder() const { return dir_ / "tmp" / ("typestead-vf-" + std::to_string(::getpid())); }
  std::string fixture(const std::string& name) { return (fixtures_ / name).string(); }

  TempDir dir_;
  fs::path fixtures_;  // found before PATH and TMPDIR change
  std::string python_;
  ScopedEnv path_env_, tmp_env_;
};

TEST_F(Export, ReturnsTheSourceForAnEmptyAxisMapWithoutLookingForPython) {
  // No interpreter is installed here. Had the export looked for one, the note would be
  // kNoInterpreter and not the one about missing axis values.
  const auto result = export_variable_font(fixture("Flex.ttf") + "#0", {});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->bytes, read_bytes(fixture("Flex.ttf")));
  EXPECT_FALSE(result->instanced);
  EXPECT_EQ(result->note, "no axis values in the recipe. source font returned unchanged.");
  EXPECT_FALSE(fs::exists(work_folder()));
}

TEST_F(Export, SaysSoWhenNoInterpreterHasFontTools) {
  python_without_fonttools("python3");
  // The id has no "#0" here, and a bare path is accepted as well. Lacking fontTools is not an
  // error: the call succeeds with the source bytes, and instanced and note tell the caller what
  // happened.
  const auto result = export_variable_font(fixture("Flex.ttf"), {{"wght", 700}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->bytes, read_bytes(fixture("Flex.ttf")));
  EXPECT_FALSE(result->instanced);
  EXPECT_EQ(result->note, kNoInterpreter);
}

TEST_F(Export, UsesPythonWhenOnlyItHasFontTools) {
  // A python3 that starts but cannot import fontTools must not end the search while python is
  // still untried.
  python_without_fonttools("python3");
  real_python("python");
  const auto result = export_variable_font(fixture("Flex.ttf") + "#0", {{"wght", 700}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_TRUE(result->instanced) << result->note;
  EXPECT_EQ(result->note, kInstanceMade);
  EXPECT_TRUE(fs::is_empty(work_folder())) << "the three files are removed after success";

  const fs::path instance = dir_ / "instance.ttf";
  // The result exists only in memory, and both checks below need a file to open.
  write_bytes(instance, result->bytes);
  EXPECT_EQ(ots_complaints(instance), "");
  // The judge: no variation left, and the glyph moved to where weight 700 puts it.
  const auto judged = run_shell(shell_quote(python_) +
                                " -c 'import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                                "print(\"fvar\" in f, max(x for x, y in f[\"glyf\"][\"A\"].coordinates))' " +
                                shell_quote(instance.string()));
  EXPECT_EQ(judged.output, "False 600\n");
}

TEST_F(Export, ReportsTheInstancerErrorForAStaticFont) {
  real_python("python3");
  // The axes are passed with wght first, but axes.json below lists wdth first: the file is ordered
  // by tag, and the whole value 700 is written as 700.0.
  const auto result = export_variable_font(fixture("Sans.ttf"), {{"wght", 700}, {"wdth", 87.5f}});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_FALSE(result->instanced);
  EXPECT_EQ(result->bytes, read_bytes(fixture("Sans.ttf")));
  // Only the fixed part is compared in full. The rest is the instancer's own error output, so the
  // test looks for one telling phrase in it and checks that the final line break was trimmed.
  const std::string prefix = "fontTools.varLib.instancer failed. source bytes returned unchanged. details: ";
  EXPECT_EQ(result->note.substr(0, prefix.size()), prefix);
  EXPECT_NE(result->note.find("Missing required table fvar"), std::string::npos) << result->note;
  EXPECT_NE(result->note.back(), '\n');
  // The inputs stay behind after a fallback, as the instancer saw them.
  EXPECT_EQ(read_bytes(work_folder() / "axes.json"), ascii(R"({"wdth":87.5,"wght":700.0})"));
  EXPECT_EQ(read_bytes(work_folder() / "source.ttf"), read_bytes(fixture("Sans.ttf")));
}

TEST_F(Export, ExportsAFaceOfACollectionAlone) {
  // An empty axis map returns the source unchanged, but for a collection the source is the chosen
  // face, not the whole file: the bytes must equal what extract_face gives for index 1.
  const auto result = export_variable_font(fixture("Pack.otc") + "#1", {});
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->bytes, extract_face(read_bytes(fixture("Pack.otc")), 1).value());
}

TEST_F(Export, FallsBackWhenTheInstancerCannotStartOrWritesNothing) {
  // Passes the probe, then disappears before the instancer is started.
  interpreter("python3", "/bin/rm -f \"$0\"; exit 0");
  auto result = export_variable_font(fixture("Flex.ttf"), {{"wght", 500}});
  ASSERT_TRUE(result.has_value());
  // The probe ran and exited with 0, so the failure belongs to the second start and gets a note of
  // its own, different from kNoInterpreter.
  EXPECT_EQ(result->note, "fontTools probe succeeded but invocation failed: No such file or directory. "
                          "source bytes returned unchanged.");

  // Succeeds without writing the instance.
  interpreter("python3", "/bin/rm -f \"$5\"; exit 0");
  result = export_variable_font(fixture("Flex.ttf"), {{"wght", 500}});
  ASSERT_TRUE(result.has_value());
  // Exit code 0 is not taken as proof of an instance. The output is read back, and if that fails
  // the source bytes are returned with the reason.
  EXPECT_EQ(result->note, "fontTools wrote no output we could read: No such file or directory. "
                          "source bytes returned unchanged.");
  EXPECT_EQ(result->bytes, read_bytes(fixture("Flex.ttf")));
}

TEST_F(Export, FailsOnlyWhenTheSourceOrItsInputsCannotBeHandled) {
  real_python("python3");
  // The font is read before anything else can be decided, and without its bytes there is nothing
  // to fall back to, so this is an error and not a note.
  EXPECT_EQ(export_variable_font((dir_ / "missing.ttf").string(), {{"wght", 1}}).error(),
            "read failed: No such file or directory");
  // A work folder someone else could write to is not used.
  fs::create_directories(work_folder());
  // The folder is made in advance under the exact name the exporter will choose, with mode 0777,
  // so group and others may write to it. The export has to fail here and not carry on with a
  // fallback.
  fs::permissions(work_folder(), fs::perms::all);
  EXPECT_EQ(export_variable_font(fixture("Flex.ttf"), {{"wght", 700}}).error(),
            "failed to write source: " + work_folder().string() + " is not a private folder of this user");
}

TEST(InstancerScript, IsTheTenLineProgram) {
  // The two counts pin the script's text, so any edit that changes its length must update the 319
  // in both lines. The range counted below stops before the terminating zero.
  EXPECT_EQ(std::string(kInstancerScript).size(), 319u);
  EXPECT_EQ(std::count(kInstancerScript, kInstancerScript + 319, '\n'), 10);
}

}  // namespace
}  // namespace typestead::fonts
