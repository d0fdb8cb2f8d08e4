// Verifying a release file as the updater does (read in pieces, BLAKE2b-512, then the Ed25519
// check of the prehashed signature); prints the best time of several runs in seconds.
// Usage: verify_bench <file> <file.minisig> <minisign.pub>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "shell/update/minisign.h"

namespace {

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace typestead::update;
  if (argc != 4) {
    std::fprintf(stderr, "usage: verify_bench <file> <file.minisig> <minisign.pub>\n");
    return 2;
  }
  auto key = parse_public_key(read_text(argv[3]));
  auto signature = parse_signature(read_text(argv[2]));
  if (!key || !signature) {
    std::fprintf(stderr, "verify_bench: %s\n", (!key ? key.error() : signature.error()).c_str());
    return 1;
  }
  std::vector<std::uint8_t> buffer(1 << 20);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    DataDigest digest;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      digest.update(std::span(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    auto verified = verify_digest(*key, *signature, digest.finish());
    if (!verified) {
      std::fprintf(stderr, "verify_bench: %s\n", verified.error().c_str());
      return 1;
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("%.4f\n", best);
  return 0;
}
