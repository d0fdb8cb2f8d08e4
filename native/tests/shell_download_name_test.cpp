/*
 * Checks the steps of naming a download: cut the suggested name down to a plain file name, find a
 * path not yet taken, and label the folder for display. Existence is answered by a function passed
 * in, so numbering is tested without creating files.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/download_name.h"

namespace typestead {
namespace {

TEST(DownloadNameTest, KeepsOnlyAPlainFileName) {
  // Slash and backslash both separate folders, and the part after the last one counts. Control
  // characters are dropped. If nothing usable is left, as with `..` or `folder/`, the name becomes
  // `download`.
  EXPECT_EQ(safe_download_name("kit.zip"), "kit.zip");
  EXPECT_EQ(safe_download_name("../../.bashrc"), ".bashrc");
  EXPECT_EQ(safe_download_name("a/b\\c.png"), "c.png");
  EXPECT_EQ(safe_download_name("line\nbreak.txt"), "linebreak.txt");
  EXPECT_EQ(safe_download_name(".."), "download");
  EXPECT_EQ(safe_download_name("folder/"), "download");
  EXPECT_EQ(safe_download_name(""), "download");
}

TEST(DownloadNameTest, NeverPicksAPathThatExists) {
  const std::filesystem::path folder = "/home/u/Downloads";
  std::set<std::filesystem::path> taken;
  // Captures `taken` by reference, so each new set below changes the answers.
  auto exists = [&](const std::filesystem::path& p) { return taken.count(p) > 0; };
  EXPECT_EQ(free_download_path(folder, "kit.zip", exists), folder / "kit.zip");
  // With `kit.zip` and `kit (1).zip` taken, counting goes on to 2. The number goes before the last
  // extension, and a leading dot does not start one.
  taken = {folder / "kit.zip", folder / "kit (1).zip"};
  EXPECT_EQ(free_download_path(folder, "kit.zip", exists), folder / "kit (2).zip");
  taken = {folder / "README"};
  EXPECT_EQ(free_download_path(folder, "README", exists), folder / "README (1)");
  taken = {folder / ".hidden"};
  EXPECT_EQ(free_download_path(folder, ".hidden", exists), folder / ".hidden (1)");
  taken = {folder / "wordmark.v2.png"};
  EXPECT_EQ(free_download_path(folder, "wordmark.v2.png", exists), folder / "wordmark.v2 (1).png");
}

TEST(DownloadNameTest, NamesTheFolderAsTheStudentKnowsIt) {
  struct Case {
    const char* folder;
    const char* downloads;
    const char* expected;
  } cases[] = {
      {"/home/ada/Downloads", "/home/ada/Downloads", "Downloads"},
      {"/home/ada/Téléchargements/", "/home/ada/Téléchargements", "Téléchargements"},
      {"/home/ada", "", "~"},                       // no downloads folder configured
      {"/home/ada/work/kits", "/home/ada/Downloads", "~/work/kits"},
      {"/home/adam/Downloads", "", "/home/adam/Downloads"},  // not inside /home/ada
      {"/srv/share", "/home/ada/Downloads", "/srv/share"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download_folder_label(c.folder, c.downloads, "/home/ada"), c.expected) << c.folder;
  }
}

}  // namespace
}  // namespace typestead
