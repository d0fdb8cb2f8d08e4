// Keys and signatures made by Debian's minisign tool in a private folder, so the verifier is judged
// against the real signer rather than against itself.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sodium.h>

#include "tests/test_support.h"

namespace typestead::update::testing {

namespace fs = std::filesystem;

inline void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

class MinisignWorkshop {
 public:
  // Makes a password-less key pair called `name`; answers the public key file text.
  std::string make_key(const std::string& name) {
    run(std::string(TYPESTEAD_MINISIGN_PATH) + " -G -W -p " + pub(name) + " -s " + sec(name));
    return testing_support::read_file(pub(name));
  }

  // Signs `data` with key `name` and trusted comment `comment`; answers the .minisig text.
  std::string sign(const std::string& name, const std::string& data, const std::string& comment, bool legacy = false) {
    const fs::path file = folder_ / ("data-" + std::to_string(counter_++));
    testing_support::write_file(file, data);
    const fs::path signature = file.string() + ".minisig";
    run(std::string(TYPESTEAD_MINISIGN_PATH) + " -S " + (legacy ? "-l " : "") + "-s " + sec(name) + " -m " +
        file.string() + " -x " + signature.string() + " -t '" + comment + "'");
    return testing_support::read_file(signature);
  }

 private:
  std::string pub(const std::string& name) const { return (folder_ / (name + ".pub")).string(); }
  std::string sec(const std::string& name) const { return (folder_ / (name + ".key")).string(); }

  testing_support::TempDir folder_;
  int counter_ = 0;
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

inline std::string base64(const std::vector<unsigned char>& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

inline std::vector<unsigned char> unbase64(const std::string& text) {
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                    sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(length);
  return bytes;
}

// The base64 line `line` of `text` with one bit of byte `byte` flipped.
inline std::string flip_base64_bit(const std::string& text, std::size_t line, std::size_t byte) {
  auto lines = lines_of(text);
  auto bytes = unbase64(lines.at(line));
  bytes.at(byte) ^= 0x01;
  lines[line] = base64(bytes);
  return join_lines(lines);
}

}  // namespace typestead::update::testing
