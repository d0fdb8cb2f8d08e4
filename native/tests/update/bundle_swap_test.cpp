/*
 * Exercises the exchange of an installed bundle for a new one, and the watch that brings the old
 * one back when the new version fails to start or show its page. The fixture writes two bundles
 * and records a hash of each, so the tests can tell by content which version sits in which folder.
 * The launch tests build on that fixture with the swap already done, then call watch_launch once
 * per simulated start and launch_shown for a page that appeared. State between those calls lives
 * on disk beside the bundle, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <set>

#include "shell/update/bundle_swap.h"
#include "shell/update/launch_watch.h"
#include "release_tools.h"

namespace typestead::update {
namespace {

using testing::tree_hash;
using testing::write_bundle;
namespace fs = std::filesystem;

class BundleSwapTest : public ::testing::Test {
 protected:
  // The new bundle lies in a hidden folder next to the installed one, which keeps both on one file
  // system, as renaming between them requires. The hashes are taken before any swap, since
  // afterwards the paths hold other content.
  void SetUp() override {
    bundle_ = folder_ / "Typestead Student";
    write_bundle(bundle_, "0.4.10");
    fresh_ = folder_ / ".Typestead Student.update-test" / "bundle";
    write_bundle(fresh_, "0.4.11");
    old_hash_ = tree_hash(bundle_);
    new_hash_ = tree_hash(fresh_);
  }
  testing_support::TempDir folder_;
  fs::path bundle_, fresh_;
  std::string old_hash_, new_hash_;
};

TEST_F(BundleSwapTest, ExchangesTheFoldersAndKeepsThePrevious) {
  ASSERT_TRUE(swap_in_bundle(fresh_, bundle_));
  EXPECT_EQ(tree_hash(bundle_), new_hash_);
  EXPECT_EQ(tree_hash(previous_bundle_of(bundle_)), old_hash_);
  // The old bundle must not stay where the new one came from; it belongs in the previous folder.
  EXPECT_FALSE(fs::exists(fresh_));

  ASSERT_TRUE(swap_back_bundle(bundle_));
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
}

TEST_F(BundleSwapTest, WithoutTheExchangeTwoRenamesDoTheSame) {
  // The hook is asked by step name and answers an errno value, with 0 letting the step go ahead.
  // EINVAL for the exchange stands for a system that cannot swap two folders in one step.
  const auto no_exchange = [](std::string_view step) { return step == "exchange" ? EINVAL : 0; };
  ASSERT_TRUE(swap_in_bundle(fresh_, bundle_, no_exchange));
  EXPECT_EQ(tree_hash(bundle_), new_hash_);
  EXPECT_EQ(tree_hash(previous_bundle_of(bundle_)), old_hash_);
}

TEST_F(BundleSwapTest, AnEarlierPreviousMakesRoom) {
  // A previous folder is already taken by 0.4.9, and after the swap it must hold 0.4.10 instead.
  write_bundle(previous_bundle_of(bundle_), "0.4.9");
  ASSERT_TRUE(swap_in_bundle(fresh_, bundle_));
  EXPECT_EQ(tree_hash(previous_bundle_of(bundle_)), old_hash_);
}

// A refusal at any step, on either path, leaves the bundle exactly as it was.
TEST_F(BundleSwapTest, AFaultAtEachStepLeavesTheBundleUnchanged) {
  // The step that fails, and whether the exchange is available. The two move steps belong to the
  // path with two renames, so they are reached only when the exchange is turned down.
  struct Case {
    const char* step;
    bool with_exchange;
  };
  for (const Case c : {Case{"sync", true}, Case{"clear-previous", true}, Case{"exchange", true},
                       Case{"keep-previous", true}, Case{"move-old", false}, Case{"move-new", false}}) {
    SCOPED_TRACE(c.step);
    testing_support::TempDir folder;
    const fs::path bundle = folder / "Typestead Student";
    const fs::path fresh = folder / ".Typestead Student.update-x" / "bundle";
    write_bundle(bundle, "0.4.10");
    write_bundle(fresh, "0.4.11");
    const std::string step = c.step;
    // The step under test is compared first, so the case that fails the exchange itself gets
    // EACCES, which is an error, and not EINVAL, which only selects the other path.
    const auto fault = [&](std::string_view at) {
      if (at == step) return EACCES;
      return (!c.with_exchange && at == "exchange") ? EINVAL : 0;
    };
    const auto swapped = swap_in_bundle(fresh, bundle, fault);
    ASSERT_FALSE(swapped);
    EXPECT_NE(swapped.error().find("permission denied"), std::string::npos) << swapped.error();
    // The fixture's hash serves for this separate folder too, because both were written as version
    // 0.4.10. For a late step it also demands that the earlier steps were undone.
    EXPECT_EQ(tree_hash(bundle), old_hash_);
  }
}

// Two work folders have to go, the one made here and the one that SetUp filled with the new
// bundle, while the installed bundle keeps its hash throughout.
TEST_F(BundleSwapTest, LeftoversAreRemovedButNotTheBundle) {
  auto work = make_update_folder(bundle_);
  ASSERT_TRUE(work) << work.error();
  EXPECT_EQ(work->parent_path(), folder_.path());
  write_bundle(previous_bundle_of(bundle_), "0.4.9");
  remove_update_leftovers(bundle_);
  EXPECT_FALSE(fs::exists(*work));
  EXPECT_FALSE(fs::exists(fresh_.parent_path()));
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
  // The previous bundle stays until the new version has shown its page.
  EXPECT_TRUE(fs::exists(previous_bundle_of(bundle_)));
  remove_previous_bundle(bundle_);
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
}

// The watch over a freshly swapped-in version, which has to show its page within two starts.
class LaunchWatchTest : public BundleSwapTest {
 protected:
  // Each launch test therefore starts with 0.4.11 installed, 0.4.10 kept as the previous bundle
  // and no start counted yet.
  void SetUp() override {
    BundleSwapTest::SetUp();
    ASSERT_TRUE(swap_in_bundle(fresh_, bundle_));
  }
  // Builds the name of a hidden neighbour of the bundle: for ".launches" it looks for ".Typestead
  // Student.launches".
  bool beside(const char* suffix) const { return fs::exists(folder_ / ("." + bundle_.filename().string() + suffix)); }
  std::optional<std::string> rolled_back_version() const {
    const auto back = rolled_back(bundle_);
    return back ? std::optional(back->version) : std::nullopt;
  }
};

// The first two starts are only counted. The third finds the allowance used up, so it restores
// 0.4.10, notes 0.4.11 as the version that failed and clears away the count.
TEST_F(LaunchWatchTest, ANewVersionThatNeverShowsItsPageIsSwappedBackOnTheThirdStart) {
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  EXPECT_EQ(tree_hash(bundle_), new_hash_);
  EXPECT_FALSE(rolled_back_version());

  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::swapped_back);
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
  EXPECT_EQ(rolled_back_version(), "0.4.11");
  EXPECT_EQ(rolled_back(bundle_)->cause, RolledBack::Cause::not_shown);
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
  EXPECT_FALSE(beside(".launches"));
  // The version that came back is settled: it is not counted, and showing its page keeps the note.
  EXPECT_EQ(watch_launch(bundle_, "0.4.10"), LaunchWatch::settled);
  launch_shown(bundle_);
  EXPECT_EQ(rolled_back_version(), "0.4.11");
}

TEST_F(LaunchWatchTest, ShowingThePageSettlesTheNewVersion) {
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  launch_shown(bundle_);
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
  EXPECT_FALSE(beside(".launches"));
  // Four starts are more than the allowance of two, so a version that was still being counted
  // would be swapped back within this loop.
  for (int start = 0; start < 4; ++start) EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::settled);
  EXPECT_EQ(tree_hash(bundle_), new_hash_);
}

TEST_F(LaunchWatchTest, ADamagedCountGivesTheVersionItsStartsAfresh) {
  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // the first start reads it.
  std::ofstream(folder_ / ("." + bundle_.filename().string() + ".launches")) << "garbage";
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  EXPECT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::swapped_back);
}

TEST_F(LaunchWatchTest, ALaterUpdateThatShowsItsPageClearsTheNoteOfOneThatDidNot) {
  // The third round swaps 0.4.10 back in, so the update to 0.4.12 below replaces that version and
  // not the failed one.
  for (int start = 0; start < 3; ++start) ASSERT_TRUE(watch_launch(bundle_, "0.4.11"));
  ASSERT_EQ(rolled_back_version(), "0.4.11");
  const fs::path next = folder_ / ("." + bundle_.filename().string() + ".update-next");
  write_bundle(next, "0.4.12");
  ASSERT_TRUE(swap_in_bundle(next, bundle_));
  EXPECT_EQ(watch_launch(bundle_, "0.4.12"), LaunchWatch::counted);
  launch_shown(bundle_);
  // The note survived when 0.4.10 came back and showed its page, but a newer version that shows
  // its page makes it obsolete.
  EXPECT_FALSE(rolled_back_version());
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
}

// A restart that cannot start the new program: the version that ran comes back, and the note keeps
// the system's reason so the page can give it.
TEST_F(LaunchWatchTest, ANewProgramThatCannotStartIsSwappedBackWithTheSystemsReason) {
  ASSERT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  // One counted start is enough here: a program that cannot run at all does not get its second
  // try. The errno value passed in has to come back as text in the note's detail.
  ASSERT_TRUE(swap_back_unstartable(bundle_, ENOEXEC));
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
  EXPECT_FALSE(beside(".launches"));
  const auto back = rolled_back(bundle_);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, "0.4.11");
  EXPECT_EQ(back->cause, RolledBack::Cause::not_started);
  EXPECT_EQ(back->detail, std::strerror(ENOEXEC));
  // The version that came back starts settled.
  EXPECT_EQ(watch_launch(bundle_, "0.4.10"), LaunchWatch::settled);
}

// Two starts a moment apart, both past the new version's allowance: they take turns, so only the
// first swaps the previous version back, and the second starts what the folder then holds instead
// of swapping the failed version in again.
TEST_F(LaunchWatchTest, StartsAMomentApartTakeTurnsAndOnlyOneSwapsBack) {
  ASSERT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  ASSERT_EQ(watch_launch(bundle_, "0.4.11"), LaunchWatch::counted);
  const auto start = [this] { return watch_launch(bundle_, "0.4.11"); };
  // The futures are declared outside the block on purpose. A future from std::async waits for its
  // thread when destroyed, and inside the block that would happen before the lock is released, so
  // the test would hang.
  std::future<std::expected<LaunchWatch, std::string>> first, second;
  {
    LaunchLock busy(bundle_);  // both arrive while another start holds the folder
    first = std::async(std::launch::async, start);
    second = std::async(std::launch::async, start);
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // No further wait is needed, as the second start has already had the 200 milliseconds spent on
    // the first.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  }
  const auto a = first.get(), b = second.get();
  ASSERT_TRUE(a && b);
  // Which thread gets the lock first is not fixed, so the two results are compared without regard
  // to order.
  EXPECT_EQ((std::multiset{*a, *b}), (std::multiset{LaunchWatch::swapped_back, LaunchWatch::superseded}));
  EXPECT_EQ(tree_hash(bundle_), old_hash_);
  EXPECT_FALSE(fs::exists(previous_bundle_of(bundle_)));
  EXPECT_EQ(rolled_back_version(), "0.4.11");
}

}  // namespace
}  // namespace typestead::update
