// Watching the font folders: the inotify back end on real folders, and the one-per-process slot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "font_test_support.h"
#include "fonts/font_watcher.h"
#include "platform/file_watcher.h"

namespace typestead::fonts {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Counts change reports arriving on the watcher's thread.
class EventCounter {
 public:
  // The returned closure holds a bare `this`, so the counter must outlive the watcher it is handed
  // to.
  std::function<void()> callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      arrived_.notify_all();
    };
  }
  // True once at least `n` reports arrived; gives up after a generous wait.
  bool wait_for(int n) {
    std::unique_lock lock(mutex_);
    // The count is a running total that is never reset, so tests wait for an earlier total plus
    // one. The predicate is tested before sleeping as well: with count_ already at 3, waiting for
    // 3 returns true at once, and a report that came early is not lost.
    return arrived_.wait_for(lock, 5s, [&] { return count_ >= n; });
  }
  // How many reports arrive while nothing else should happen.
  int after_quiet_period() {
    // Sleeps without the lock so that reports can still be counted meanwhile. The result is the
    // total since construction, not the number that arrived in these 300 ms, which makes it usable
    // as a baseline: after a total of 2, the next change has to bring it to 3.
    std::this_thread::sleep_for(300ms);
    std::lock_guard lock(mutex_);
    return count_;
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
};

class Watcher : public ::testing::Test {
 protected:
  // The folders and Existing.ttf are made before the watcher exists, so making them raises no
  // report and each test begins with a total of zero.
  void SetUp() override {
    fs::create_directories(dir_ / "root/a/b");
    write_text(dir_ / "root/a/b/Existing.ttf", "font bytes");
    auto created = platform::create_file_watcher(events_.callback());
    ASSERT_TRUE(created.has_value()) << created.error();
    watcher_ = std::move(*created);
    ASSERT_TRUE(watcher_->watch_tree((dir_ / "root").string()));
  }

  // The order of these members matters: they are destroyed in reverse, so the watcher goes first,
  // while the counter its callback points to still exists.
  TempDir dir_;
  EventCounter events_;
  std::unique_ptr<platform::FileWatcher> watcher_;
};

TEST_F(Watcher, ReportsAWriteTwoLevelsDeep) {
  write_text(dir_ / "root/a/b/New.ttf", "new font");
  EXPECT_TRUE(events_.wait_for(1));
}

TEST_F(Watcher, StaysQuietWhileFilesAreOnlyRead) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_bytes(dir_ / "root/a/b/Existing.ttf"), ascii("font bytes"));
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "root")) (void)entry;
  EXPECT_EQ(events_.after_quiet_period(), 0);
}

TEST_F(Watcher, ReportsRenamesMetadataAndRemovals) {
  const fs::path font = dir_ / "root/a/b/Existing.ttf";
  // Each step works on the file as the step before left it, so the order is fixed: the metadata
  // and removal steps need the name Renamed.ttf that the rename gives.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"rename", [&] { fs::rename(font, dir_ / "root/a/Renamed.ttf"); }},
      {"metadata", [&] { fs::permissions(dir_ / "root/a/Renamed.ttf", fs::perms::owner_read); }},
      {"removal", [&] { fs::remove(dir_ / "root/a/Renamed.ttf"); }},
  };
  for (const auto& [what, change] : changes) {
    // One change may raise several reports. Letting them settle before taking the baseline keeps a
    // straggler from the rename from passing for the metadata change.
    const int before = events_.after_quiet_period();
    change();
    EXPECT_TRUE(events_.wait_for(before + 1)) << what;
  }
}

TEST_F(Watcher, WatchesFoldersCreatedAfterItStarted) {
  // An inotify watch covers one folder, not its subfolders, and `deeper` may already exist by the
  // time `later` is noticed. The write below therefore succeeds only if the watcher also looks
  // inside a folder it has just discovered.
  fs::create_directories(dir_ / "root/later/deeper");
  ASSERT_TRUE(events_.wait_for(1));
  const int before = events_.after_quiet_period();  // let the new folders get their watches
  write_text(dir_ / "root/later/deeper/Late.otf", "late font");
  EXPECT_TRUE(events_.wait_for(before + 1));
}

TEST_F(Watcher, FollowsFoldersRenamedInsideAndForgetsFoldersMovedOut) {
  fs::rename(dir_ / "root/a", dir_ / "root/renamed");
  ASSERT_TRUE(events_.wait_for(1));
  int before = events_.after_quiet_period();
  fs::create_directories(dir_ / "root/renamed/b/new");  // a folder made under the new name
  ASSERT_TRUE(events_.wait_for(before + 1));
  before = events_.after_quiet_period();
  write_text(dir_ / "root/renamed/b/new/Inside.ttf", "x");
  EXPECT_TRUE(events_.wait_for(before + 1));

  fs::rename(dir_ / "root/renamed", dir_ / "gone");
  // `before` still dates from ahead of the Inside.ttf write, so the target counts one report for
  // that write and one more. The quiet period that follows sets a fresh baseline, and the write in
  // the moved folder must leave it unchanged.
  ASSERT_TRUE(events_.wait_for(before + 2));
  before = events_.after_quiet_period();
  write_text(dir_ / "gone/b/Outside.ttf", "no longer under the root");
  EXPECT_EQ(events_.after_quiet_period(), before);
}

TEST_F(Watcher, DoesNotEnterLinkedFolders) {
  fs::create_directories(dir_ / "outside");
  // Two cases share one counter: the fixture's watcher sees the link appear while it runs, and the
  // second watcher finds it when it starts. If either followed the link, the write to
  // Elsewhere.ttf would raise the total.
  fs::create_directory_symlink(dir_ / "outside", dir_ / "root/a/linked");
  const int before = events_.after_quiet_period();
  auto again = platform::create_file_watcher(events_.callback());
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE((*again)->watch_tree((dir_ / "root").string()));  // the link exists from the start here
  write_text(dir_ / "outside/Elsewhere.ttf", "not under the root");
  EXPECT_EQ(events_.after_quiet_period(), before);
}

TEST(FontWatcherSlot, CreatesOneWatcherOverTheRootsThatExist) {
  TempDir dir;
  fs::create_directories(dir / "system");
  fs::create_directories(dir / "user");
  int created = 0;
  std::vector<std::string> watched;
  struct RecordingWatcher : platform::FileWatcher {
    // A local class cannot use the test's own local variables, so the factory hands each watcher a
    // pointer to the list.
    std::vector<std::string>* watched;
    bool watch_tree(const std::string& folder) override {
      watched->push_back(folder);
      return folder.find("user") == std::string::npos;  // a root that fails to watch is skipped silently
    }
  };
  FontWatcherSlot slot([&](std::function<void()>) -> std::expected<std::unique_ptr<platform::FileWatcher>, std::string> {
    ++created;
    auto watcher = std::make_unique<RecordingWatcher>();
    watcher->watched = &watched;
    return watcher;
  });
  const std::vector<FontRoot> roots{{(dir / "system").string(), "system"},
                                    {(dir / "missing").string(), "user"},
                                    {(dir / "user").string(), "user"}};
  EXPECT_TRUE(slot.start(roots, [] {}).has_value());
  // The folder skipped by the first start now exists, yet the second start must neither create a
  // watcher nor add this root: `created` stays 1 and the list keeps its two entries, in the order
  // of the roots.
  fs::create_directories(dir / "missing");
  EXPECT_TRUE(slot.start(roots, [] {}).has_value());
  EXPECT_EQ(created, 1);
  EXPECT_EQ(watched, (std::vector<std::string>{(dir / "system").string(), (dir / "user").string()}));
}

TEST(FontWatcherSlot, StaysEmptyAfterAFailedStartSoALaterStartCanTry) {
  int attempts = 0;
  FontWatcherSlot slot([&](std::function<void()> on_change) -> std::expected<std::unique_ptr<platform::FileWatcher>, std::string> {
    // Only the first call fails, so the second start succeeds only if the slot kept nothing from
    // the failed one and asked the factory again.
    if (++attempts == 1) return std::unexpected("inotify: Too many open files");
    return platform::create_file_watcher(std::move(on_change));
  });
  const auto failed = slot.start({}, [] {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "inotify: Too many open files");
  EXPECT_FALSE(slot.running());
  EXPECT_TRUE(slot.start({}, [] {}).has_value());
  EXPECT_TRUE(slot.running());
}

TEST(FontWatcherSlot, ReportsEachChangeOnceAfterTwoStarts) {
  TempDir dir;
  fs::create_directories(dir / "fonts");
  EventCounter once, twice;
  FontWatcherSlot single, doubled;
  ASSERT_TRUE(single.start({{(dir / "fonts").string(), "user"}}, once.callback()).has_value());
  ASSERT_TRUE(doubled.start({{(dir / "fonts").string(), "user"}}, twice.callback()).has_value());
  ASSERT_TRUE(doubled.start({{(dir / "fonts").string(), "user"}}, twice.callback()).has_value());
  write_text(dir / "fonts/One.ttf", "x");
  ASSERT_TRUE(once.wait_for(1));
  ASSERT_TRUE(twice.wait_for(1));
  // The totals are compared with each other rather than with 1, because a single write may raise
  // more than one report. A second start that added a watcher would show up as a higher total in
  // `twice`.
  EXPECT_EQ(twice.after_quiet_period(), once.after_quiet_period());
}

TEST(FontWatcherSlot, NoReportRunsAfterStopWhileFilesKeepChanging) {
  TempDir dir;
  fs::create_directories(dir / "fonts");
  std::atomic<bool> stopped{false};
  std::atomic<int> reports{0}, late{0};
  FontWatcherSlot slot;
  ASSERT_TRUE(slot.start({{(dir / "fonts").string(), "user"}}, [&] {
    ++reports;
    std::this_thread::sleep_for(1ms);  // a report that takes a moment, as a delivery to the page does
    // The flag is read after the sleep, so a report that began before stop but is still running
    // when stop returns is counted as late too.
    if (stopped) ++late;
  }).has_value());

  std::atomic<bool> churning{true};
  std::thread churn([&] {
    for (int i = 0; churning; ++i) {
      const fs::path file = dir / "fonts" / ("Face" + std::to_string(i % 20) + ".ttf");
      if (i % 2) write_text(file, "x"); else fs::remove(file);
    }
  });
  // Waits up to five seconds for 20 reports, so that stop is called amid steady traffic and not
  // before the first report.
  for (int waited = 0; waited < 5000 && reports < 20; waited += 10) std::this_thread::sleep_for(10ms);
  ASSERT_GE(reports, 20) << "the watcher never reported the changes";
  slot.stop();
  stopped = true;
  std::this_thread::sleep_for(200ms);  // files go on changing under the root
  churning = false;
  churn.join();

  EXPECT_FALSE(slot.running());
  EXPECT_EQ(late, 0) << "a report ran after stop returned";
  ASSERT_TRUE(slot.start({{(dir / "fonts").string(), "user"}}, [] {}).has_value()) << "a stopped slot starts again";
}

}  // namespace
}  // namespace typestead::fonts
