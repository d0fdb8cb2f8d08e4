// Verifying a release file as the updater does (read in pieces, BLAKE2b-512, then the Ed25519
// check of the prehashed signature), once per process like the tool it is measured against.
// Usage: verify_bench <file> <file.minisig> <minisign.pub>
#include <fcntl.h>
#include <unistd.h>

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
  // The pieces the download hands the digest are 64 KiB; reading the file in the same pieces keeps
  // each one in cache between the read and the hash.
  std::vector<std::uint8_t> buffer(64 * 1024);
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
  return 0;
}
