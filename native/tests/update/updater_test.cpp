// The updater against a real https server on loopback, with keys and signatures made by Debian's
// minisign and certificates made by openssl.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <set>
#include <thread>

#include "shell/update/launch_watch.h"
#include "shell/update/update_service.h"
#include "shell/update/updater.h"
#include "https_server.h"
#include "release_tools.h"

namespace typestead::update {
namespace {

using testing::HttpsServer;
using testing::MinisignWorkshop;
using testing::Route;
using testing::TarEntry;
using testing::bundle_entries;
using testing::tar_of;
using testing::tree_hash;
using testing::write_bundle;
using json = nlohmann::json;
namespace fs = std::filesystem;

// The feed's path on the loopback server, without scheme or host, so it also serves as a relative
// redirect target.
constexpr const char* kFeedPath = "/storage/v1/object/public/student-releases/latest.json";
const Version kRunning{0, 4, 10};

// The settings take the public key as base64 over the whole text that make_key returns, hence this
// extra layer around it.
std::string base64_text(const std::string& text) {
  return testing::base64(std::vector<unsigned char>(text.begin(), text.end()));
}

// The members are public because the case lambdas reach them through an UpdaterTest&. The class
// TEST_F derives could not use protected members through a reference to its base.
class UpdaterTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Keys and certificates are made once and merely read by the tests; the server and the install
    // folder belong to each test, so routes and bundles do not leak from one to the next.
    shared_ = new Shared();
    shared_->key = base64_text(shared_->workshop.make_key("release"));
    shared_->other_key = base64_text(shared_->workshop.make_key("other"));
    shared_->certificates = testing::make_certificates(shared_->folder.path(), "trusted");
    // A second authority that did not sign the server's certificate, for the case where the
    // updater trusts the wrong one.
    shared_->stranger = testing::make_certificates(shared_->folder.path(), "stranger");
  }
  static void TearDownTestSuite() { delete shared_; }

  void SetUp() override {
    server_ = std::make_unique<HttpsServer>(shared_->certificates.server_certificate.string(),
                                            shared_->certificates.server_key.string());
    bundle_ = install_folder_ / "Typestead Student";
    // The installed copy has the same version as kRunning, and its hash is taken before the test
    // acts, as the state a failed install must leave behind. The folder name contains a space, so
    // paths with spaces are covered by every test here.
    write_bundle(bundle_, "0.4.10");
    bundle_hash_ = tree_hash(bundle_);
  }

  // Publishes `archive` as release `version` (signed by `key`, its comment naming `signed_version`).
  void publish(const std::string& version, const std::string& archive, const std::string& key = "release",
               std::optional<std::string> signed_version = std::nullopt, Route archive_route = {}) {
    // With signed_version left out, the feed and the signed comment agree. Giving "0.4.12" for
    // release 0.4.11 makes a valid signature over a comment that contradicts the feed.
    const std::string comment = "typestead-student " + signed_version.value_or(version) + " linux-x86_64";
    const std::string signature = shared_->workshop.sign(key, archive, comment);
    // A body set by the caller is overwritten; archive_route is there for how the archive is sent,
    // such as pieces, pauses and stalls. Tests that want to serve other bytes set the route again
    // after this call, so the feed keeps the size and signature of `archive`.
    archive_route.body = archive;
    server_->route("/releases/" + version + ".tar", archive_route);
    server_->route(kFeedPath, {.body = json{{"version", version},
                                            {"date", "2026-12-01T10:00:00Z"},
                                            {"notes", "Sharper previews."},
                                            {"platforms",
                                             {{"linux-x86_64",
                                               {{"url", server_->url("/releases/" + version + ".tar")},
                                                {"size", archive.size()},
                                                {"signature", signature}}}}}}
                                          .dump()});
  }

  // Trusts the test authority and keeps the timeouts short, so that a stalled transfer fails after
  // about two seconds. Tests that stop a stalled download themselves raise idle_timeout, or the
  // timeout could end it first.
  UpdaterSettings settings() const {
    UpdaterSettings s;
    s.feed_url = server_->url(kFeedPath);
    s.public_key = shared_->key;
    s.fetch.ca_file = shared_->certificates.ca.string();
    s.fetch.idle_timeout = std::chrono::seconds(2);
    s.fetch.small_file_deadline = std::chrono::seconds(5);
    return s;
  }

  Updater updater(UpdaterSettings s) const { return Updater(std::move(s), kRunning, bundle_); }
  Updater updater() const { return updater(settings()); }

  // The bundle as it was, and no work folder left beside it.
  void expect_bundle_untouched() {
    // tree_hash covers paths, modes, contents and link targets but no times, so rewriting a file
    // with the same bytes would not show here. The listing below catches what the hash cannot:
    // leftovers next to the bundle.
    EXPECT_EQ(tree_hash(bundle_), bundle_hash_);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install_folder_.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Typestead Student"});
  }

  // The stranger's server certificate goes unused; its authority alone is what a test needs.
  struct Shared {
    MinisignWorkshop workshop;
    testing_support::TempDir folder;
    std::string key, other_key;
    testing::TestCertificates certificates, stranger;
  };
  static inline Shared* shared_ = nullptr;
  std::unique_ptr<HttpsServer> server_;
  testing_support::TempDir install_folder_;
  fs::path bundle_;
  std::string bundle_hash_;
};

TEST_F(UpdaterTest, FindsANewerSignedRelease) {
  publish("0.4.11", tar_of(bundle_entries("0.4.11")));
  auto u = updater();
  // The result has two layers: the outer one fails when the check itself went wrong, the inner one
  // is empty when the check worked but found nothing newer.
  const auto found = u.check(nullptr);
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->version, "0.4.11");
  EXPECT_EQ((*found)->current_version, "0.4.10");
  EXPECT_EQ((*found)->date, "2026-12-01T10:00:00Z");
  EXPECT_EQ((*found)->body, "Sharper previews.");
}

TEST_F(UpdaterTest, TheSameOrAnOlderReleaseIsNoUpdate) {
  // Equal, older by patch and older by minor version. In 0.3.99 the 3 decides against 4 before the
  // 99 is compared with 10, and 0.4.9 would win if versions were compared as text.
  for (const char* version : {"0.4.10", "0.4.9", "0.3.99"}) {
    SCOPED_TRACE(version);
    publish(version, tar_of(bundle_entries(version)));
    auto u = updater();
    const auto found = u.check(nullptr);
    ASSERT_TRUE(found) << found.error();
    EXPECT_FALSE(found->has_value());
    // With nothing found there is nothing to install.
    EXPECT_FALSE(u.install({}, nullptr));
  }
}

// Each bad feed or connection is refused with words that say what went wrong; the page reads
// "signature" as a signing fault and "connect", "request", "timed out" as a network fault.
TEST_F(UpdaterTest, BadFeedsAndConnectionsAreRefusedPlainly) {
  const std::string archive = tar_of(bundle_entries("0.4.11"));
  // `arrange` runs after a good release is published and may change the routes or its own copy of
  // the settings. `words` is a piece of the message that tells this fault from the others.
  struct Case {
    const char* what;
    std::function<void(UpdaterTest&, UpdaterSettings&)> arrange;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"no feed in this build", [](UpdaterTest&, UpdaterSettings& s) { s.feed_url.clear(); }, "no update feed"},
      {"plain http feed",
       [](UpdaterTest& t, UpdaterSettings& s) { s.feed_url = t.server_->plain_url(kFeedPath); }, "not https"},
      {"redirect to http",
       [](UpdaterTest& t, UpdaterSettings& s) {
         // The first hop is proper https, so this can be refused only by looking at the redirect's
         // target as well as at the configured address.
         t.server_->route("/moved.json", {.status = 302, .headers = {{"Location", t.server_->plain_url(kFeedPath)}}});
         s.feed_url = t.server_->url("/moved.json");
       },
       "not https"},
      {"untrusted certificate",
       [](UpdaterTest&, UpdaterSettings& s) { s.fetch.ca_file = shared_->stranger.ca.string(); }, "connect securely"},
      {"missing feed", [](UpdaterTest&, UpdaterSettings& s) { s.feed_url += ".gone"; }, "HTTP 404"},
      {"not JSON", [](UpdaterTest& t, UpdaterSettings&) { t.server_->route(kFeedPath, {.body = "<html>"}); },
       "not a JSON object"},
      {"announced as too large",
       [](UpdaterTest& t, UpdaterSettings&) { t.server_->route(kFeedPath, {.body = std::string(70'000, ' ')}); },
       "larger than 64 KiB"},
      {"too large without a length",
       [](UpdaterTest& t, UpdaterSettings&) {
         // 70,000 bytes is over the limit of 65,536. Without an announced length the header cannot
         // give this away, so the bytes have to be counted as they arrive.
         t.server_->route(kFeedPath, {.body = std::string(70'000, ' '), .announce_length = false});
       },
       "larger than 64 KiB"},
      {"stalled", [](UpdaterTest& t, UpdaterSettings&) { t.server_->route(kFeedPath, {.body = "{", .stall_after = 0}); },
       "timed out"},
      {"wrong key", [](UpdaterTest&, UpdaterSettings& s) { s.public_key = shared_->other_key; }, "signature"},
      {"signed by another key",
       [&](UpdaterTest& t, UpdaterSettings&) { t.publish("0.4.11", archive, "other"); }, "signature"},
      {"signed version differs from the plain one",
       [&](UpdaterTest& t, UpdaterSettings&) { t.publish("0.4.11", archive, "release", "0.4.12"); }, "signature"},
      {"garbage version", [&](UpdaterTest& t, UpdaterSettings&) { t.publish("0.4.x", archive); }, "version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Publishing afresh for each case puts back the feed route that an earlier case may have
    // replaced.
    publish("0.4.11", archive);
    UpdaterSettings s = settings();
    c.arrange(*this, s);
    auto u = updater(s);
    const auto found = u.check(nullptr);
    ASSERT_FALSE(found);
    EXPECT_NE(found.error().find(c.words), std::string::npos) << found.error();
  }
}

TEST_F(UpdaterTest, FollowsHttpsRedirects) {
  publish("0.4.11", tar_of(bundle_entries("0.4.11")));
  // The Location is a bare path, so it has to be resolved against the server's address before it
  // can be followed.
  server_->route("/moved.json", {.status = 301, .headers = {{"Location", kFeedPath}}});
  UpdaterSettings s = settings();
  s.feed_url = server_->url("/moved.json");
  auto u = updater(s);
  const auto found = u.check(nullptr);
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found->has_value());
}

TEST_F(UpdaterTest, InstallsTheReleaseWithPacedProgress) {
  // Big enough for many pieces, sent slowly enough that pacing matters.
  auto entries = bundle_entries("0.4.11");
  entries.push_back({.name = "resources/large.bin", .data = std::string(600'000, 'q')});
  const std::string archive = tar_of(entries);
  // 600,000 bytes in pieces of 8,192 make at least 74 pieces; with 3 ms between them the transfer
  // takes over 200 ms, long enough for several reports 50 ms apart.
  publish("0.4.11", archive, "release", std::nullopt, {.piece = 8192, .pause = std::chrono::milliseconds(3)});
  auto u = updater();
  ASSERT_TRUE(u.check(nullptr).value().has_value());

  // Every call is recorded, not just the last, so a repeated start or a missing chunk would show.
  std::vector<std::optional<std::uint64_t>> started;
  std::vector<std::uint64_t> chunks;
  const auto begin = std::chrono::steady_clock::now();
  const auto installed = u.install(
      {.started = [&](std::optional<std::uint64_t> length) { started.push_back(length); },
       .progress = [&](std::uint64_t chunk) { chunks.push_back(chunk); }},
      nullptr);
  // The time covers the whole install, unpacking and swap included, so it is never shorter than
  // the download. At 0.25 s the limit below is 0.25 * 20 + 2 = 7 reports.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, (Version{0, 4, 11}));

  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], archive.size());
  // Each report gives the bytes since the one before, not a running total, so the sum must come to
  // exactly the archive's length.
  std::uint64_t sum = 0;
  for (auto chunk : chunks) sum += chunk;
  EXPECT_EQ(sum, archive.size());
  // At most one report per 50 ms, plus the last one that flushes the rest.
  EXPECT_LE(chunks.size(), static_cast<std::size_t>(seconds * 20) + 2) << seconds << " s";
  EXPECT_GT(chunks.size(), 1u);

  EXPECT_EQ(testing_support::read_file(bundle_ / "manifest.json"), R"({"version":"0.4.11"})");
  EXPECT_EQ(testing_support::read_file(bundle_ / "resources/large.bin").size(), 600'000u);
  // The paths in the hash are relative to the hashed folder, so the old bundle keeps its hash
  // after moving to another name.
  EXPECT_EQ(tree_hash(previous_bundle_of(bundle_)), bundle_hash_);
  // Only the bundle and its previous copy remain; the work folder is gone.
  int entries_beside = 0;
  for (const auto& entry : fs::directory_iterator(install_folder_.path())) {
    (void)entry;
    ++entries_beside;
  }
  EXPECT_EQ(entries_beside, 2);
}

// Every failure before the swap leaves the installed bundle byte for byte as it was.
TEST_F(UpdaterTest, AFailedInstallLeavesTheBundleAsItWas) {
  const std::string archive = tar_of(bundle_entries("0.4.11"));
  std::string flipped = archive;
  // The first tar header takes 512 bytes and the manifest's 20 bytes of JSON end at 532, so byte
  // 600 is padding. Length and unpacked files stay the same, and the signature is what gives the
  // change away.
  flipped[600] ^= 0x01;
  auto traversal = bundle_entries("0.4.11");
  // This archive is published with a valid signature, so the refusal has to come from unpacking
  // it.
  traversal.push_back({.name = "../escaped", .data = "x"});
  // after_check changes the server between a successful check and the install, for faults that
  // start after the release was offered.
  struct Case {
    const char* what;
    std::function<void(UpdaterTest&)> arrange;  // publishes, then the check runs
    std::function<void(UpdaterTest&)> after_check = nullptr;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"a flipped byte",
       [&](UpdaterTest& t) {
         t.publish("0.4.11", archive);
         // The feed still carries the size and signature of the genuine archive; just the bytes
         // behind its address change.
         t.server_->route("/releases/0.4.11.tar", {.body = flipped});
       },
       nullptr, "signature"},
      {"cut short", [&](UpdaterTest& t) { t.publish("0.4.11", archive, "release", std::nullopt, {.close_after = 1000}); },
       nullptr, "connect"},
      {"longer than signed, without a length",
       [&](UpdaterTest& t) {
         t.publish("0.4.11", archive);
         // No length is announced, so the excess can be noticed only while reading.
         t.server_->route("/releases/0.4.11.tar", {.body = archive + std::string(5000, 'x'), .announce_length = false});
       },
       nullptr, "longer than the release"},
      {"announced with another length",
       [&](UpdaterTest& t) {
         t.publish("0.4.11", archive);
         // Here the length is announced, one byte more than the feed's size, and that mismatch is
         // what the message has to name.
         t.server_->route("/releases/0.4.11.tar", {.body = archive + "x"});
       },
       nullptr, "for a release of"},
      {"stalled", [&](UpdaterTest& t) { t.publish("0.4.11", archive, "release", std::nullopt, {.stall_after = 2000}); },
       nullptr, "timed out"},
      {"traversal inside a signed archive", [&](UpdaterTest& t) { t.publish("0.4.11", tar_of(traversal)); }, nullptr,
       "outside its folder"},
      {"manifest names another version",
       [&](UpdaterTest& t) { t.publish("0.4.12", tar_of(bundle_entries("0.4.11"))); }, nullptr, "signature covers"},
      {"gone from the server after the check", [&](UpdaterTest& t) { t.publish("0.4.11", archive); },
       [](UpdaterTest& t) { t.server_->route("/releases/0.4.11.tar", {.status = 404, .body = "gone"}); }, "HTTP 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    auto u = updater();
    const auto found = u.check(nullptr);
    // The check has to succeed first: a case refused here would say nothing about what install
    // does to the bundle.
    ASSERT_TRUE(found && found->has_value()) << (found ? "no update" : found.error());
    if (c.after_check) c.after_check(*this);
    const auto installed = u.install({}, nullptr);
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find(c.words), std::string::npos) << installed.error();
    expect_bundle_untouched();
  }
}

// The download is only a file until its signature checks out: a download other than the archive
// the check verified (here one the unpacker would refuse) fails on its signature, and at no point
// of the download is anything of it unpacked beside the bundle.
TEST_F(UpdaterTest, ADownloadWhoseSignatureFailsIsNeverUnpacked) {
  auto entries = bundle_entries("0.4.11");
  // 1 MiB is eight reads of 128 KiB, which gives the observer below enough moments to look at the
  // folder.
  entries.push_back({.name = "resources/large.bin", .data = std::string(1 << 20, 'q')});
  entries.push_back({.name = "resources/last.txt", .data = "genuine"});
  auto hostile = entries;
  // The refused entry comes last, so an unpacker working ahead of the signature would already have
  // written the entries before it, and the observer would see them. "genuine" and "hostile" are
  // both seven bytes, which keeps the two archives equally long.
  hostile.back() = {.name = "../escaped.txt", .data = "hostile"};
  const std::string genuine = tar_of(entries), swapped = tar_of(hostile);
  ASSERT_EQ(swapped.size(), genuine.size()) << "the swapped archive must pass the length check";
  // Pieces far enough apart that every 128 KiB read is reported as progress.
  publish("0.4.11", genuine, "release", std::nullopt, {.piece = 16 * 1024, .pause = std::chrono::milliseconds(10)});
  auto u = updater();
  ASSERT_TRUE(u.check(nullptr).value().has_value());
  // Swapped after the check, so the offer in hand still describes the genuine archive.
  server_->route("/releases/0.4.11.tar", {.body = swapped, .piece = 16 * 1024, .pause = std::chrono::milliseconds(10)});

  // Progress is reported on the installing thread between reads, so each report sees the work
  // folder as the install left it at that moment.
  int looks = 0;
  std::set<std::string> unpacked;
  // Takes arguments of any type, so the same lambda can serve as both the started and the progress
  // callback.
  const auto look = [&](auto...) {
    ++looks;
    for (const auto& beside : fs::directory_iterator(install_folder_.path())) {
      // Whatever lies next to the bundle belongs to the install in progress, whatever its name may
      // be.
      if (beside.path() == bundle_) continue;
      for (const auto& entry : fs::recursive_directory_iterator(beside.path())) {
        // The downloaded archive is the one file the work folder may hold.
        if (entry.is_regular_file() && entry.path().parent_path() == beside.path()) continue;
        unpacked.insert(fs::relative(entry.path(), install_folder_.path()));
      }
    }
  };
  const auto installed = u.install({.started = look, .progress = look}, nullptr);
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().find("signature"), std::string::npos) << installed.error();
  // Without this count an install that reported nothing would pass, since an observer that never
  // ran has seen nothing unpacked.
  EXPECT_GE(looks, 4);
  EXPECT_EQ(unpacked, std::set<std::string>{});
  expect_bundle_untouched();
}

TEST_F(UpdaterTest, ABuildFolderIsNotReplaced) {
  publish("0.4.11", tar_of(bundle_entries("0.4.11")));
  // Without its resources the folder no longer passes for an installed bundle. The hash is taken
  // again because this reduced folder is now what must stay unchanged; the link left dangling is
  // hashed by its target text, not followed.
  fs::remove_all(bundle_ / "resources");
  bundle_hash_ = tree_hash(bundle_);
  auto u = updater();
  // The release is still found: the folder is judged by install, not by check.
  ASSERT_TRUE(u.check(nullptr).value().has_value());
  const auto installed = u.install({}, nullptr);
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().find("not an installed bundle"), std::string::npos) << installed.error();
  expect_bundle_untouched();
}

// Runs `body` on a thread of its own with a private mount namespace (namespaces belong to threads,
// so the rest of the test and the server see the ordinary file system). CI runs as root, so mode
// bits would not stop a write: a full or read-only file system is the real thing. Answers the
// body's message.
std::string in_private_mounts(const std::function<std::string()>& body) {
  // Stays as the answer if the namespace cannot be set up, so the caller sees that reason in place
  // of an update error.
  std::string message = "cannot make a private mount namespace";
  std::thread([&] {
    // unshare has to come first: making the mounts private before it would change the namespace
    // the whole process uses. Without the private step, mounts made by `body` could spread back to
    // the ordinary file system.
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
      message = body();
    }
  }).join();
  // Read after join, so the thread is done writing it. Its mounts disappear with the namespace
  // once the thread has ended.
  return message;
}

TEST_F(UpdaterTest, AFullDiskOrAReadOnlyFolderIsNamedAndChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "mount namespaces need root";
  auto entries = bundle_entries("0.4.11");
  // 3 MiB cannot fit into the 2 MiB tmpfs, even before the copy of the bundle is counted.
  entries.push_back({.name = "resources/large.bin", .data = std::string(3 << 20, 'q')});
  publish("0.4.11", tar_of(entries));
  struct Case {
    const char* what;
    const char* mount_options;  // a tmpfs of 2 MiB fills up; a read-only bind refuses writes
    const char* words;
  };
  for (const Case c : {Case{"full disk", "size=2m", "not enough free disk space"},
                       Case{"read-only", nullptr, "permission denied"}}) {
    SCOPED_TRACE(c.what);
    // Outcomes come back as text because the ASSERT macros cannot be used in a function that
    // returns a value.
    const std::string outcome = in_private_mounts([&]() -> std::string {
      const fs::path place = install_folder_.path();
      // The tmpfs covers the install folder and starts out empty, so the bundle is written into it
      // again. The read-only case keeps the original bundle, seen through a bind mount; making
      // that read-only takes a second mount call, as Linux ignores the flag while creating the
      // bind.
      if (c.mount_options) {
        // A small file system holding a copy of the bundle.
        if (::mount("tmpfs", place.c_str(), "tmpfs", 0, c.mount_options) != 0) return "cannot mount tmpfs";
        write_bundle(bundle_, "0.4.10");
      } else if (::mount(place.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                 ::mount(nullptr, place.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return "cannot bind read-only";
      }
      const std::string before = tree_hash(bundle_);
      // check and install run on this thread, so they see its mounts, while the server's own
      // threads do not.
      auto u = updater();
      const auto found = u.check(nullptr);
      if (!found || !found->has_value()) return "no update found";
      const auto installed = u.install({}, nullptr);
      if (installed) return "installed";
      if (tree_hash(bundle_) != before) return "bundle changed: " + installed.error();
      int beside = 0;
      for (const auto& entry : fs::directory_iterator(place)) {
        (void)entry;
        ++beside;
      }
      if (beside != 1) return "work left beside the bundle: " + installed.error();
      return installed.error();
    });
    EXPECT_NE(outcome.find(c.words), std::string::npos) << outcome;
  }
  expect_bundle_untouched();
}

TEST_F(UpdaterTest, AStoppedDownloadInstallsNothing) {
  publish("0.4.11", tar_of(bundle_entries("0.4.11")), "release", std::nullopt, {.stall_after = 1000});
  UpdaterSettings s = settings();
  // Far longer than the 300 ms before the cancel, so the stalled download ends by being stopped
  // and not by timing out.
  s.fetch.idle_timeout = std::chrono::seconds(30);
  auto u = updater(s);
  ASSERT_TRUE(u.check(nullptr).value().has_value());
  GCancellable* stop = g_cancellable_new();
  std::thread stopper([stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g_cancellable_cancel(stop);
  });
  const auto installed = u.install({}, stop);
  // The thread uses `stop`, so it is joined before the reference is dropped. Both come before the
  // first ASSERT, because leaving the test early with a joinable thread would terminate the
  // program.
  stopper.join();
  g_object_unref(stop);
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().find("stopped"), std::string::npos) << installed.error();
  expect_bundle_untouched();
}

// The facility the window offers its page: answers arrive on a worker thread as JSON, progress as
// page events, and a second operation while one runs is refused at once.
class ServiceCalls {
 public:
  // The callback keeps a pointer to this object, so a ServiceCalls has to outlive the services it
  // is given to; the tests declare it before them.
  UpdateService::Answer answer() {
    return [this](bool ok, std::string json) {
      std::lock_guard lock(mutex_);
      // The parameter hides the alias `json`, but a name before :: is looked up among types and
      // namespaces alone, so json::parse still means the library. A payload that is not JSON
      // throws here.
      answers_.push_back({ok, json::parse(json)});
      changed_.notify_all();
    };
  }
  // Nobody waits for events, so there is nothing to notify; the test reads them after the answer
  // to the install has come.
  UpdateService::Emit emit() {
    return [this](std::string_view event, std::string payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(event), json::parse(payload)});
    };
  }
  // Hands out answers in order of arrival, each once, and waits for one still to come. After 30 s
  // it gives a failed answer, so a silent service fails the test instead of hanging it.
  std::pair<bool, json> next() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [&] { return taken_ < answers_.size(); })) {
      return {false, "no answer within 30 s"};
    }
    return answers_[taken_++];
  }
  // Returns a copy made under the lock, as a worker may still be adding events.
  std::vector<std::pair<std::string, json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<bool, json>> answers_;
  std::size_t taken_ = 0;
  std::vector<std::pair<std::string, json>> events_;
};

TEST_F(UpdaterTest, TheServiceAnswersThePageFromAWorker) {
  auto entries = bundle_entries("0.4.11");
  entries.push_back({.name = "resources/large.bin", .data = std::string(400'000, 'q')});
  const std::string archive = tar_of(entries);
  // 400,000 bytes in pieces of 8,192 with 2 ms between them take close to 100 ms, which keeps the
  // install running while the second request is made.
  publish("0.4.11", archive, "release", std::nullopt, {.piece = 8192, .pause = std::chrono::milliseconds(2)});
  ServiceCalls calls;
  // 9.9.9 is what to answer when the manifest gives no version, picked so that falling back to it
  // could not be mistaken for 0.4.10.
  const Version running = installed_version(bundle_, "9.9.9");
  EXPECT_EQ(running, (Version{0, 4, 10})) << "the bundle's manifest names the running version";
  UpdateService service(settings(), running, bundle_, calls.emit());

  service.check(calls.answer());
  service.check(calls.answer());  // refused while the first runs
  auto refused = calls.next();
  auto found = calls.next();
  // The refusal and the first check's answer may arrive in either order, so they are told apart by
  // their success flag.
  if (refused.first) std::swap(refused, found);
  EXPECT_FALSE(refused.first);
  EXPECT_EQ(refused.second, "the app is already looking for an update.");
  ASSERT_TRUE(found.first) << found.second;
  EXPECT_EQ(found.second, (json{{"version", "0.4.11"}, {"currentVersion", "0.4.10"},
                                {"date", "2026-12-01T10:00:00Z"}, {"body", "Sharper previews."}}));

  service.install(calls.answer());
  service.check(calls.answer());
  // Here the order is certain enough to rely on: the refusal comes at once, the install has a
  // paced download to finish.
  auto during = calls.next();
  EXPECT_EQ(during, (std::pair<bool, json>{false, "an update is being installed already."}));
  auto installed = calls.next();
  ASSERT_TRUE(installed.first) << installed.second;
  // Success carries no data, so its payload is JSON null.
  EXPECT_EQ(installed.second, nullptr);
  EXPECT_TRUE(service.installed());
  // Read from the manifest now in the bundle folder, which shows that the swap took place on disk;
  // 0.0.1 would mean the manifest could not be used.
  EXPECT_EQ(installed_version(bundle_, "0.0.1"), (Version{0, 4, 11}));

  const auto events = calls.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], (std::pair<std::string, json>{"typestead:update-progress",
                                                     {{"kind", "Started"}, {"contentLength", archive.size()}}}));
  std::uint64_t sum = 0;
  // Starts at 1 because the first event is the start notice; all the rest must be progress, with
  // chunks that add up to the whole archive.
  for (std::size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i].first, "typestead:update-progress");
    EXPECT_EQ(events[i].second["kind"], "Progress");
    sum += events[i].second["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(sum, archive.size());

  // Installed once: a second install has nothing to do, and the restart starts the new program.
  service.install(calls.answer());
  EXPECT_EQ(calls.next(), (std::pair<bool, json>{false, "the update is installed already; restart to use it."}));
}

// The errno with which the system refuses to start `program`, as the restart would start it.
int exec_error_of(const fs::path& program) {
  // After a successful execv the child is the program itself, so the status is an errno only if
  // the start failed. The child leaves through _exit, which skips the exit handlers and buffered
  // output it inherited from the test. An errno such as ENOEXEC, 8 on Linux, fits in the eight
  // bits of an exit status.
  const pid_t child = ::fork();
  if (child == 0) {
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    ::_exit(errno);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // -1 is no errno, so a child killed by a signal cannot be taken for a refused start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A signed release whose program the system cannot start: the restart puts the previous version
// back, and the next check says why rather than offering the same release as new.
TEST_F(UpdaterTest, AReleaseWhoseProgramCannotStartIsNotOfferedAgainAsNew) {
  auto entries = bundle_entries("0.4.11");
  // The entry keeps its 0755 mode, so the start fails on the format and not on permission. execv,
  // unlike execvp, does not hand such a file to a shell.
  entries[1].data = "no format the system can start\n";
  // Guards the index: if bundle_entries were reordered, the line above would spoil some other
  // file.
  ASSERT_EQ(entries[1].name, "typestead-student");
  publish("0.4.11", tar_of(entries));
  ServiceCalls calls;
  {
    // The service lives in a block of its own, so it is gone before the swap back, as the old
    // process would be after a restart.
    UpdateService service(settings(), kRunning, bundle_, calls.emit());
    service.check(calls.answer());
    ASSERT_TRUE(calls.next().first);
    service.install(calls.answer());
    const auto installed = calls.next();
    ASSERT_TRUE(installed.first) << installed.second;
  }
  const int error = exec_error_of(bundle_ / "typestead-student");
  ASSERT_EQ(error, ENOEXEC);
  ASSERT_TRUE(swap_back_unstartable(bundle_, error));
  // Swapping back restores the earlier bundle exactly, not just a bundle of the same version.
  EXPECT_EQ(tree_hash(bundle_), bundle_hash_);

  // A new service, so what it knows of the rollback cannot come from the memory of the first. It
  // still names the release, but marks it with the cause and the system's own words for the error.
  UpdateService again(settings(), kRunning, bundle_, calls.emit());
  again.check(calls.answer());
  EXPECT_EQ(calls.next(), (std::pair<bool, json>{true, {{"version", "0.4.11"},
                                                         {"currentVersion", "0.4.10"},
                                                         {"date", "2026-12-01T10:00:00Z"},
                                                         {"body", "Sharper previews."},
                                                         {"rolledBack", true},
                                                         {"rolledBackCause", "not-started"},
                                                         {"rolledBackDetail", std::strerror(ENOEXEC)}}}));
}

TEST_F(UpdaterTest, TheServiceWithoutAFeedSaysSoAndAClosingAppUpdatesNothing) {
  ServiceCalls calls;
  // Settings left at their defaults stand for a build without a feed; the answer is a refusal in
  // plain words, with no server needed.
  UpdateService plain({}, kRunning, bundle_, calls.emit());
  plain.check(calls.answer());
  EXPECT_EQ(calls.next(), (std::pair<bool, json>{
                              false, "this build of Typestead Student has no update feed, so it cannot look for updates."}));

  publish("0.4.11", tar_of(bundle_entries("0.4.11")), "release", std::nullopt, {.stall_after = 1000});
  UpdaterSettings s = settings();
  // With a 30 s timeout the stalled download is still waiting when stop() is called, so stopping
  // is what ends it.
  s.fetch.idle_timeout = std::chrono::seconds(30);
  UpdateService service(s, kRunning, bundle_, calls.emit());
  service.check(calls.answer());
  ASSERT_TRUE(calls.next().first);
  service.install(calls.answer());
  // Gives the worker time to get into the download, so that stop() interrupts a transfer under
  // way.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  service.stop();  // the app closes mid-download
  // An interrupted install still gets its answer, so the page is not left waiting.
  auto stopped = calls.next();
  EXPECT_FALSE(stopped.first);
  EXPECT_NE(stopped.second.get<std::string>().find("stopped"), std::string::npos) << stopped.second;
  // Stopping is final for this service: later requests are answered with a refusal, not dropped.
  service.check(calls.answer());
  EXPECT_EQ(calls.next(), (std::pair<bool, json>{false, "the app is closing, so it cannot update now."}));
  EXPECT_FALSE(service.installed());
  expect_bundle_untouched();
}

}  // namespace
}  // namespace typestead::update
