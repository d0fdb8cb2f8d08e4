/*
 * Builds small tar archives in memory, unpacks them into temporary folders and checks both what
 * lands on disk and what a refusal says. The entries become bytes through tar_of, are saved as
 * release.tar, and unpack_release then writes them to a bundle folder beside it. Several tests go
 * on to ask unpacked_bundle_version about the result, because an archive can unpack without
 * trouble and still be no usable bundle. Refusals are mostly matched by a few words of their error
 * text, so rewording a message can fail a test here.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/update/bundle_archive.h"
#include "release_tools.h"

namespace typestead::update {
namespace {

using testing::TarEntry;
using testing::bundle_entries;
using testing::tar_of;
namespace fs = std::filesystem;

class BundleArchiveTest : public ::testing::Test {
 protected:
  // Both paths are fixed inside folder_, so a second call in one test overwrites release.tar and
  // aims at the same bundle folder. Tests that need an untouched target make their own TempDir
  // instead.
  std::expected<void, std::string> unpack(const std::vector<TarEntry>& entries, const UnpackLimits& limits = {}) {
    testing_support::write_file(folder_ / "release.tar", tar_of(entries));
    return unpack_release(folder_ / "release.tar", folder_ / "bundle", limits);
  }
  testing_support::TempDir folder_;
};

TEST_F(BundleArchiveTest, UnpacksABundleWithItsManifestAndLinks) {
  auto entries = bundle_entries("0.4.11");
  // The leading "./" and the link target without it must resolve against the same root, so
  // again.mjs has to read back the content of server.mjs.
  entries.push_back({.name = "./resources/again.mjs", .hardlink = "resources/server/server.mjs"});
  ASSERT_TRUE(unpack(entries)) << unpack(entries).error();
  const fs::path bundle = folder_ / "bundle";
  EXPECT_EQ(testing_support::read_file(bundle / "resources/server/server.mjs"), "// engine 0.4.11\n");
  EXPECT_EQ(fs::read_symlink(bundle / "engine.mjs"), "resources/server/server.mjs");
  EXPECT_EQ(testing_support::read_file(bundle / "resources/again.mjs"), "// engine 0.4.11\n");
  EXPECT_TRUE((fs::status(bundle / "typestead-student").permissions() & fs::perms::owner_exec) != fs::perms::none);
  const auto version = unpacked_bundle_version(bundle);
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(*version, (Version{0, 4, 11}));
}

// One harmful entry with the label that marks it in the test output.
struct Trap {
  const char* what;
  TarEntry entry;
  const char* words;  // the refusal names the fault
};

// Each trap is added to an otherwise good bundle; none may be written outside the new folder, and
// the whole archive is refused.
TEST_F(BundleArchiveTest, RefusesEveryTrap) {
  // Link targets are counted from different places. The symlink resources/out starts in
  // bundle/resources, so ../../etc climbs past bundle and leaves it, while a hard link target is
  // counted from the root of the archive, where a single ../ is already outside. The devices and
  // the set-id programs have harmless names, so only their type or permission bits can cause the
  // refusal.
  const std::vector<Trap> traps = {
      {"absolute path", {.name = "/tmp/typestead-escape", .data = "x"}, "outside its folder"},
      {"climbing path", {.name = "resources/../../escape", .data = "x"}, "outside its folder"},
      {"climbing at the start", {.name = "../escape", .data = "x"}, "outside its folder"},
      {"absolute symlink", {.name = "out", .type = AE_IFLNK, .link = "/etc/passwd"}, "outside its folder"},
      {"symlink climbing out", {.name = "resources/out", .type = AE_IFLNK, .link = "../../etc"}, "outside its folder"},
      {"hard link to an absolute path", {.name = "pw", .hardlink = "/etc/passwd"}, "outside its folder"},
      {"hard link climbing out", {.name = "pw", .hardlink = "../escape"}, "outside its folder"},
      {"character device", {.name = "null", .type = AE_IFCHR, .permissions = 0666}, "device"},
      {"named pipe", {.name = "pipe", .type = AE_IFIFO}, "pipe"},
      {"set-user-id program", {.name = "tool", .permissions = 04755, .data = "x"}, "set-user-id"},
      {"set-group-id program", {.name = "tool", .permissions = 02755, .data = "x"}, "set-group-id"},
  };
  for (const auto& trap : traps) {
    SCOPED_TRACE(trap.what);
    // A folder for each trap keeps the files of one round from hiding or causing a failure in the
    // next.
    testing_support::TempDir folder;
    auto entries = bundle_entries("0.4.11");
    entries.push_back(trap.entry);
    testing_support::write_file(folder / "release.tar", tar_of(entries));
    const auto result = unpack_release(folder / "release.tar", folder / "bundle");
    ASSERT_FALSE(result);
    // Matching the words proves that the trap itself was refused and not some unrelated part of
    // the archive.
    EXPECT_NE(result.error().find(trap.words), std::string::npos) << result.error();
    EXPECT_FALSE(fs::exists("/tmp/typestead-escape"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escape"));
    // Both climbing names would land here: from folder/bundle, resources/../../escape goes down
    // one level and up two, which ends at folder/escape.
    EXPECT_FALSE(fs::exists(folder / "escape"));
  }
}

TEST_F(BundleArchiveTest, AFileWrittenThroughAnEarlierLinkIsRefused) {
  // The link itself stays inside, but a later entry must not use it to write elsewhere.
  auto entries = bundle_entries("0.4.11");
  // The target is relative to resources, so the link means resources/server, and more.mjs would
  // end up in that folder if the link were followed.
  entries.push_back({.name = "resources/here", .type = AE_IFLNK, .link = "server"});
  entries.push_back({.name = "resources/here/more.mjs", .data = "x"});
  EXPECT_FALSE(unpack(entries));
}

TEST_F(BundleArchiveTest, RefusesArchivesPastTheLimits) {
  auto entries = bundle_entries("0.4.11");
  // At 5000 bytes this one file passes the 4096 limit whatever the rest of the bundle weighs, and
  // the limit of 100 entries stays out of the way.
  entries.push_back({.name = "big.bin", .data = std::string(5000, 'x')});
  const auto too_large = unpack(entries, {.max_bytes = 4096, .max_entries = 100});
  ASSERT_FALSE(too_large);
  EXPECT_NE(too_large.error().find("more than 4096 bytes"), std::string::npos) << too_large.error();

  // The entry limit gets its own folder, so nothing left by the refused archive above can affect
  // it.
  testing_support::TempDir other;
  testing_support::write_file(other / "release.tar", tar_of(bundle_entries("0.4.11")));
  const auto too_many = unpack_release(other / "release.tar", other / "bundle", {.max_entries = 3});
  ASSERT_FALSE(too_many);
  EXPECT_NE(too_many.error().find("more than 3 entries"), std::string::npos) << too_many.error();
}

TEST_F(BundleArchiveTest, RefusesDamagedOrForeignArchives) {
  const std::string good = tar_of(bundle_entries("0.4.11"));
  // Tar works in blocks of 512 bytes, so a cut at 700 ends 188 bytes into the second block.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut short", good.substr(0, 700)},
      {"not a tar", std::string(2048, 'z')},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    testing_support::TempDir folder;
    testing_support::write_file(folder / "release.tar", bytes);
    const auto result = unpack_release(folder / "release.tar", folder / "bundle");
    // Either stage may do the refusing. An archive that unpacks to nothing useful is acceptable
    // here as long as no version can be read from the folder, and the version is asked for only
    // when unpacking succeeded.
    const bool unpacked_whole = result && unpacked_bundle_version(folder / "bundle");
    EXPECT_FALSE(unpacked_whole);
  }
}

TEST_F(BundleArchiveTest, ABundleMustNameItsVersionAndCarryItsProgram) {
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
    const char* words;
  };
  // Apart from the fault it is named for, each case is kept as small as possible. The version
  // 0.4.x sits in valid JSON, so it must fail as a version and not as a manifest, and the last
  // case differs from a complete bundle only by lacking the 0755 permissions.
  const std::vector<Case> cases = {
      {"no manifest", {{.name = "typestead-student", .permissions = 0755, .data = "x"}}, "no manifest.json"},
      {"manifest without version",
       {{.name = "manifest.json", .data = "{}"}, {.name = "typestead-student", .permissions = 0755, .data = "x"}},
       "names no version"},
      {"unreadable version",
       {{.name = "manifest.json", .data = R"({"version":"0.4.x"})"},
        {.name = "typestead-student", .permissions = 0755, .data = "x"}},
       "manifest version"},
      {"no program", {{.name = "manifest.json", .data = R"({"version":"0.4.11"})"}}, "no program"},
      {"program not executable",
       {{.name = "manifest.json", .data = R"({"version":"0.4.11"})"}, {.name = "typestead-student", .data = "x"}},
       "no program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir folder;
    testing_support::write_file(folder / "release.tar", tar_of(c.entries));
    // Unpacking has to succeed first, which pins these refusals on the version check.
    ASSERT_TRUE(unpack_release(folder / "release.tar", folder / "bundle"));
    const auto version = unpacked_bundle_version(folder / "bundle");
    ASSERT_FALSE(version);
    EXPECT_NE(version.error().find(c.words), std::string::npos) << version.error();
  }
}

}  // namespace
}  // namespace typestead::update
