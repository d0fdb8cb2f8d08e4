// The engine supervisor against real processes: small fake engines written in node by the test,
// started through the real start sequence on real loopback ports.
#include "shell/engine_supervisor.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cerrno>
#include <regex>

#include "fonts/command_table.h"
#include "platform/loopback.h"
#include "shell/engine_health.h"
#include "test_support.h"

namespace typestead {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// One script, several behaviours. It records its start (arguments, folder, environment) in
// started.json and every request it receives in requests.log, both in its working folder.
constexpr const char* kFakeEngine = R"(
import net from 'node:net';
import fs from 'node:fs';
const mode = '@MODE@';
const pick = (name) => process.env[name] ?? null;
fs.writeFileSync('started.json', JSON.stringify({
  argv: process.argv.slice(1), cwd: process.cwd(),
  env: Object.fromEntries(['PORT', 'TYPESTEAD_DATA_DIR', 'NODE_ENV', 'TYPESTEAD_API_TOKEN', 'TYPESTEAD_EDITION',
                           'TYPESTEAD_FM_BIN'].map((k) => [k, pick(k)])),
}));
console.log('engine standard output');
console.error('engine standard error');
if (mode === 'exit') process.exit(3);
let probes = 0;
net.createServer((socket) => {
  let data = '';
  socket.on('error', () => {});
  socket.on('data', (chunk) => {
    data += chunk;
    if (!data.includes('\r\n\r\n')) return;
    probes += 1;
    fs.appendFileSync('requests.log', JSON.stringify(data) + '\n');
    const status = mode === '204' ? '204 No Content'
      : mode === '503-then-200' && probes <= 3 ? '503 Service Unavailable' : '200 OK';
    socket.write(`HTTP/1.1 ${status}\r\ncontent-length: 2\r\n\r\nok`);
    if (mode !== 'keep-open') socket.end();
  });
}).listen(Number(process.env.PORT), '127.0.0.1');
)";

// An app bundle in a private folder: bin/ (beside the executable), resources/server/, data/.
class Bundle {
 public:
  // Sets up a bundle that can start as it is. `node` is a link to the one on the PATH, so a test
  // can rename or remove it without touching the real program. `data/` is not created here, which
  // leaves that to the start.
  explicit Bundle(const std::string& mode = "healthy") {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "devtree");
    const auto node = platform::find_on_path("node");
    if (node) fs::create_symlink(*node, dir_ / "bin" / "node");
    write_engine(dir_ / "resources" / "server" / "server.mjs", mode);
    options.executable_dir = dir_ / "bin";
    options.resource_dir = dir_ / "resources";
    options.data_dir = dir_ / "data";
    // An empty folder, so a search there finds nothing unless a test puts something in it.
    options.development_tree = dir_ / "devtree";
    // An upper limit for the start to become healthy. Tests that expect a timeout lower it,
    // because they wait it out in full.
    options.health_limit = 10s;
  }

  // Puts the mode into the script text. A mode the script does not test for, such as `healthy`,
  // answers 200 and closes the connection. Static, so tests can also write an engine into the
  // development tree.
  static void write_engine(const fs::path& path, const std::string& mode) {
    write_file(path, std::regex_replace(std::string(kFakeEngine), std::regex("@MODE@"), mode));
  }

  fs::path path(const std::string& name) const { return dir_ / name; }
  fs::path data() const { return dir_ / "data"; }
  // Readable once a start has succeeded: the script writes this file before it begins to listen,
  // so a healthy answer means it is complete.
  nlohmann::json started() const { return nlohmann::json::parse(read_file(data() / "started.json")); }

  // Open to change, but a change has to come before `start_engine` is called.
  SupervisorOptions options;

 private:
  TempDir dir_;
};

// Signal 0 delivers nothing and just asks whether the process exists. A killed child that has not
// been waited for still exists, so a true result means it was reaped too.
bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

struct Started {
  EngineState state;
  std::string standard_error;
};

// The capture covers the start alone, so the text is exactly what the start wrote. Captures cannot
// be nested.
Started start_capturing_stderr(const SupervisorOptions& options) {
  ::testing::internal::CaptureStderr();
  EngineState state = start_engine(options);
  return {std::move(state), ::testing::internal::GetCapturedStderr()};
}

// What every failed start has in common. The log path is left to the callers, because a timeout
// has one and an early failure does not.
void expect_not_up(const EngineState& state) {
  EXPECT_EQ(state.port, 0);
  EXPECT_EQ(state.token, "");
  EXPECT_FALSE(state.running());
  EXPECT_TRUE(state.error.has_value());
}

class Supervisor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in `SetUp` also skips the test body, which could not start anything without the
    // link to `node`.
    if (!platform::find_on_path("node")) GTEST_SKIP() << "node is not installed";
  }
};

TEST_F(Supervisor, StartsTheEngineWithItsContract) {
  // Declared before the engine's record here and in the other tests, so the record is destroyed
  // first and the engine stops while its folder is still there.
  Bundle bundle;
  Started s = start_capturing_stderr(bundle.options);
  EngineState& state = s.state;
  // The error is read just when the assertion fails, which is when it holds a value.
  ASSERT_FALSE(state.error) << *state.error;
  EXPECT_EQ(s.standard_error, "");
  // 64 lower-case hex digits, which is 32 bytes.
  EXPECT_TRUE(std::regex_match(state.token, std::regex("[0-9a-f]{64}")));
  EXPECT_NE(state.port, 0);
  EXPECT_EQ(state.log_path, bundle.data() / "engine.log");
  EXPECT_TRUE(state.running());

  const auto started = bundle.started();
  EXPECT_EQ(started["argv"], nlohmann::json::array({(bundle.path("resources") / "server" / "server.mjs").string()}));
  // The engine reports its folder with symbolic links resolved, so the expected path has to be
  // resolved as well.
  EXPECT_EQ(fs::path(started["cwd"].get<std::string>()), fs::canonical(bundle.data()));
  const nlohmann::json env = started["env"];
  EXPECT_EQ(env["PORT"], std::to_string(state.port));
  EXPECT_EQ(env["TYPESTEAD_DATA_DIR"], bundle.data().string());
  EXPECT_EQ(env["NODE_ENV"], "production");
  EXPECT_EQ(env["TYPESTEAD_API_TOKEN"], state.token);
  EXPECT_EQ(env["TYPESTEAD_EDITION"], "student");
  // The script records an unset variable as null, and this bundle has no companion program beside
  // the executable.
  EXPECT_TRUE(env["TYPESTEAD_FM_BIN"].is_null());

  // The probe is exactly these bytes: no token, no other header.
  const auto requests = read_lines(bundle.data() / "requests.log");
  // Each request is stored as a JSON string on one line, so its line breaks survive reading the
  // log by lines and return when parsed.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(nlohmann::json::parse(requests[0]).get<std::string>(),
            "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(state.port) +
                "\r\nConnection: close\r\n\r\n");

  // The engine's output streams go to its log; the token goes nowhere on disk or on a command line.
  const pid_t pid = *state.child->pid;
  // Has to be read before the stop, as the entry in `/proc` disappears with the process.
  const std::string cmdline = read_file("/proc/" + std::to_string(pid) + "/cmdline");
  EXPECT_EQ(cmdline.find(state.token), std::string::npos);
  // Stopping first means nothing more can be written to the log that is searched next.
  state.stop();
  const std::string log = read_file(bundle.data() / "engine.log");
  EXPECT_NE(log.find("engine standard output"), std::string::npos);
  EXPECT_NE(log.find("engine standard error"), std::string::npos);
  EXPECT_EQ(log.find(state.token), std::string::npos);
}

TEST_F(Supervisor, ANonStudentBuildWithACompanionSetsOnlyWhatApplies) {
  Bundle bundle;
  // Any identifier other than the student one would do; the edition variable is then left unset.
  bundle.options.bundle_identifier = "app.typestead.studio";
  // The companion is found beside the executable under a name ending in the target triple. The
  // fake engine records its path and does not run it.
  write_executable(bundle.path("bin") / ("typestead-fm-" + std::string(target_triple())), "#!/bin/sh\n");
  EngineState state = start_engine(bundle.options);
  ASSERT_FALSE(state.error) << *state.error;
  const nlohmann::json env = bundle.started()["env"];
  EXPECT_TRUE(env["TYPESTEAD_EDITION"].is_null());
  EXPECT_EQ(env["TYPESTEAD_FM_BIN"], (bundle.path("bin") / ("typestead-fm-" + std::string(target_triple()))).string());
}

TEST_F(Supervisor, KeepsProbingThrough503UntilThe200) {
  Bundle bundle("503-then-200");
  EngineState state = start_engine(bundle.options);
  ASSERT_FALSE(state.error) << *state.error;
  // Three answers of 503 and then one of 200 make four requests. A fifth would mean that probing
  // went on after success.
  EXPECT_EQ(read_lines(bundle.data() / "requests.log").size(), 4u);
}

TEST_F(Supervisor, A204IsNeverHealthy) {
  Bundle bundle("204");
  // Long enough for node to start and be asked a few times on a busy machine.
  bundle.options.health_limit = 5s;
  Started s = start_capturing_stderr(bundle.options);
  expect_not_up(s.state);
  // The limit appears in the message in seconds, so this text changes with `health_limit`.
  const std::string expected = "engine did not answer within 5s; see " + (bundle.data() / "engine.log").string();
  EXPECT_EQ(s.state.error, expected);
  EXPECT_EQ(s.state.log_path, bundle.data() / "engine.log");
  // The same text goes to standard error once, with a prefix and a line end.
  EXPECT_EQ(s.standard_error, "[typestead] engine: " + expected + "\n");
  // Several requests show that a 204 leads to another try instead of ending the wait.
  EXPECT_GE(read_lines(bundle.data() / "requests.log").size(), 3u);
}

TEST_F(Supervisor, AConnectionKeptOpenAfter200StillCounts) {
  Bundle bundle("keep-open");
  EngineState state = start_engine(bundle.options);
  EXPECT_FALSE(state.error) << *state.error;
  // The engine answers but leaves the connection open. A single request shows that the status was
  // accepted without waiting for the close and without a retry.
  EXPECT_EQ(read_lines(bundle.data() / "requests.log").size(), 1u);
}

TEST_F(Supervisor, AnEngineThatExitsAtOnceTimesOutAndIsReaped) {
  Bundle bundle("exit");
  // Long enough for node to start and write its mark on a busy machine.
  bundle.options.health_limit = 3s;
  Started s = start_capturing_stderr(bundle.options);
  expect_not_up(s.state);
  // An engine that has exited is reported in the same words as one that stays silent.
  EXPECT_EQ(s.state.error, "engine did not answer within 3s; see " + (bundle.data() / "engine.log").string());
  EXPECT_TRUE(s.state.log_path.has_value());
  EXPECT_TRUE(fs::exists(bundle.data() / "started.json"));
  // No child of ours is left, not even as a zombie.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  // This covers all children of the test process, so an engine left over from an earlier test
  // would fail here as well.
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Supervisor, AnEngineLogDirectoryInTheWayDiscardsTheOutput) {
  Bundle bundle;
  // A folder with this name keeps the log file from being opened. The engine must start all the
  // same.
  fs::create_directories(bundle.data() / "engine.log");
  EngineState state = start_engine(bundle.options);
  EXPECT_FALSE(state.error) << *state.error;
  EXPECT_TRUE(fs::is_directory(bundle.data() / "engine.log"));

  Bundle failing("exit");
  fs::create_directories(failing.data() / "engine.log");
  failing.options.health_limit = 1s;
  // Captured to keep the expected error line out of the test output; just the record is used.
  EngineState failed = start_capturing_stderr(failing.options).state;
  EXPECT_EQ(failed.error, "engine did not answer within 1s; see " + (failing.data() / "engine.log").string());
}

TEST_F(Supervisor, TheLogIsAppendedAcrossStarts) {
  Bundle bundle;
  // Each start is stopped before the next begins, so the output of the two engines cannot mix.
  start_engine(bundle.options).stop();
  start_engine(bundle.options).stop();
  const std::string log = read_file(bundle.data() / "engine.log");
  // Comparing the whole text shows both that the second start keeps the old lines and that the
  // supervisor adds none of its own.
  EXPECT_EQ(log, "engine standard output\nengine standard error\nengine standard output\nengine standard error\n");
}

TEST_F(Supervisor, TwoStartsGetDifferentTokens) {
  Bundle bundle;
  // Both engines use the same data folder, so the second overwrites `started.json`; the test
  // compares the records instead.
  EngineState first = start_engine(bundle.options);
  EngineState second = start_engine(bundle.options);
  ASSERT_FALSE(first.error);
  ASSERT_FALSE(second.error);
  EXPECT_NE(first.token, second.token);
  EXPECT_NE(first.port, second.port);  // both engines listen at once
}

TEST_F(Supervisor, StopKillsAndReapsOnceAndTheRecordKeepsItsValues) {
  Bundle bundle;
  CommandContext ctx;
  ctx.engine = std::make_shared<EngineState>(start_engine(bundle.options));
  ASSERT_FALSE(ctx.engine->error);
  // Copied as a plain number so that the process can still be looked up after the stop.
  const pid_t pid = *ctx.engine->child->pid;
  const std::string port = std::to_string(ctx.engine->port);

  ctx.engine->stop();
  EXPECT_TRUE(process_is_gone(pid)) << "killed and reaped";
  EXPECT_FALSE(ctx.engine->running());
  ctx.engine->stop();  // the second stop does nothing

  // Nothing watches the engine afterwards: the commands keep answering the stored record.
  EXPECT_EQ(dispatch_command(ctx, "engine_port", "{}").json, port);
  // The path is put into the expected JSON unescaped, which works as long as the test folder has
  // no quote or backslash in its name.
  EXPECT_EQ(dispatch_command(ctx, "engine_status", "{}").json,
            R"({"port":)" + port + R"(,"error":null,"log_path":")" + (bundle.data() / "engine.log").string() + "\"}");
}

TEST_F(Supervisor, DestroyingTheRecordStopsTheEngine) {
  Bundle bundle;
  // Declared outside the block so that it outlives both records.
  pid_t pid;
  {
    EngineState state = start_engine(bundle.options);
    ASSERT_TRUE(state.running());
    pid = *state.child->pid;
    // `moved` is destroyed first at the end of the block and stops the engine; `state` follows
    // with nothing left to stop.
    EngineState moved = std::move(state);  // the moved-from record owns nothing
  }
  EXPECT_TRUE(process_is_gone(pid));
}

TEST_F(Supervisor, FindsTheRuntimeUnderItsSuffixedName) {
  Bundle bundle;
  // Renamed, not copied, so that the plain name is gone and just the suffixed one can be found.
  fs::rename(bundle.path("bin") / "node", bundle.path("bin") / ("node-" + std::string(target_triple())));
  EngineState state = start_engine(bundle.options);
  EXPECT_FALSE(state.error) << *state.error;
}

TEST_F(Supervisor, FindsTheRuntimeInTheDevelopmentTree) {
  Bundle bundle;
  fs::create_directories(bundle.path("devtree") / "binaries");
  // Moving the link out of `bin/` makes the search beside the executable fail, which leaves the
  // development tree.
  fs::rename(bundle.path("bin") / "node",
             bundle.path("devtree") / "binaries" / ("node-" + std::string(target_triple())));
  EngineState state = start_engine(bundle.options);
  EXPECT_FALSE(state.error) << *state.error;
}

TEST_F(Supervisor, EarlyFailuresLeaveNoLogPathAndOneErrorLine) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get the bundle as their
    // argument.
    void (*arrange)(Bundle&);
    std::string expected;  // "{bin}" and "{data}" stand for the folders
  };
  const Case cases[] = {
      {"runtime missing", [](Bundle& b) { fs::remove(b.path("bin") / "node"); }, "node sidecar missing"},
      {"script missing, student edition",
       [](Bundle& b) {
         fs::remove(b.path("resources") / "server" / "server.mjs");
         // A working script waits in the development tree, yet the start must fail: the student
         // edition does not look there. The next row uses another identifier and leaves the tree
         // empty.
         Bundle::write_engine(b.path("devtree") / "resources" / "server" / "server.mjs", "healthy");
       },
       "server.mjs missing"},
      {"script missing everywhere, other build",
       [](Bundle& b) {
         b.options.bundle_identifier = "app.typestead.dev";
         fs::remove(b.path("resources") / "server" / "server.mjs");
       },
       "server.mjs missing"},
      {"data folder under a file",
       [](Bundle& b) {
         // A plain file stands where a parent folder is needed, so creating the data folder fails.
         write_file(b.path("blocker"), "");
         b.options.data_dir = b.path("blocker") / "data";
       },
       "cannot create {blocker}/data: Not a directory"},
      {"runtime not executable",
       [](Bundle& b) {
         // The link has to go first. Writing to the path while it exists would follow it and
         // overwrite the real `node`.
         fs::remove(b.path("bin") / "node");
         write_file(b.path("bin") / "node", "not a program");
       },
       "cannot start node ({bin}/node): Permission denied"},
  };
  // Each case gets its own bundle, so one arrangement cannot affect the next.
  for (const Case& c : cases) {
    Bundle bundle;
    c.arrange(bundle);
    // The folder is not known until the bundle exists, so `{bin}` and `{blocker}` are filled in
    // here.
    std::string expected = std::regex_replace(c.expected, std::regex("\\{bin\\}"), bundle.path("bin").string());
    expected = std::regex_replace(expected, std::regex("\\{blocker\\}"), bundle.path("blocker").string());
    Started s = start_capturing_stderr(bundle.options);
    expect_not_up(s.state);
    EXPECT_EQ(s.state.error, expected) << c.name;
    EXPECT_FALSE(s.state.log_path.has_value()) << c.name;
    EXPECT_EQ(s.standard_error, "[typestead] engine: " + expected + "\n") << c.name;
  }
}

TEST_F(Supervisor, AnotherBuildTakesTheScriptFromTheDevelopmentTree) {
  Bundle bundle;
  // The same layout fails for the student edition; the identifier alone opens the way to the
  // development tree.
  bundle.options.bundle_identifier = "app.typestead.dev";
  fs::remove(bundle.path("resources") / "server" / "server.mjs");
  Bundle::write_engine(bundle.path("devtree") / "resources" / "server" / "server.mjs", "healthy");
  EngineState state = start_engine(bundle.options);
  ASSERT_FALSE(state.error) << *state.error;
  // The recorded arguments leave out the runtime, so the first one is the script and shows which
  // copy ran.
  EXPECT_EQ(bundle.started()["argv"][0], (bundle.path("devtree") / "resources" / "server" / "server.mjs").string());
}

// The status code of one plain request to the engine on loopback.
int http_status(std::uint16_t port, const std::string& path, const std::string& token_header) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Gives -1 when there is no connection, and likewise below when the reply is too short to hold a
  // status.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // `token_header` is either empty or a full line with its own line end, because the last line
  // break here closes the header block.
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n" + token_header +
                              "\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[4096];
  // Reads until the engine closes the connection, which the request asks for, or until an error.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  // In `HTTP/1.1 200 OK` the version and the space take positions 0 to 8, so the three digits
  // start at 9.
  return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : -1;
}

TEST_F(Supervisor, StartsTheProjectsOwnEngine) {
  Bundle bundle;
  // The script goes first because `fs::remove` deletes a folder only when it is empty, and the
  // link below needs the name to be free.
  fs::remove(bundle.path("resources") / "server" / "server.mjs");
  fs::remove(bundle.path("resources") / "server");
  fs::create_directory_symlink(fs::path(TYPESTEAD_SOURCE_DIR) / "engine", bundle.path("resources") / "server");
  EngineState state = start_engine(bundle.options);
  ASSERT_FALSE(state.error) << *state.error << "\n" << read_file(bundle.data() / "engine.log");

  EXPECT_EQ(http_status(state.port, "/api/health", ""), 200);
  // An unknown endpoint answers 401 without the token and 404 with it, so the token is checked
  // before the path is looked up. The health address answers without one.
  EXPECT_EQ(http_status(state.port, "/api/no-such-endpoint", ""), 401);
  EXPECT_EQ(http_status(state.port, "/api/no-such-endpoint", "x-typestead-token: " + std::string(64, '0') + "\r\n"),
            401);
  EXPECT_EQ(http_status(state.port, "/api/no-such-endpoint", "x-typestead-token: " + state.token + "\r\n"), 404);
  state.stop();
  EXPECT_EQ(read_file(bundle.data() / "engine.log").find(state.token), std::string::npos);
}

TEST(EngineHealth, NothingListeningIsNotHealthy) {
  // A port that was just reported free has no listener, so the probe must come back with a plain
  // no.
  auto port = platform::free_loopback_port();
  ASSERT_TRUE(port.has_value());
  EXPECT_FALSE(probe_engine_health(*port));
}

}  // namespace
}  // namespace typestead
