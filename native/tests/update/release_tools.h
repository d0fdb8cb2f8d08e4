// Releases for the updater's suites: test certificates made by openssl, tar archives written entry
// by entry with libarchive (so traps can be built exactly), small bundle folders, and a hash of a
// whole folder tree to prove a failed update changed nothing.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "minisign_tools.h"
#include "tests/test_support.h"

namespace typestead::update::testing {

namespace fs = std::filesystem;

// A certificate authority and a loopback server certificate it signed, in `folder`.
struct TestCertificates {
  fs::path ca, server_certificate, server_key;
};

inline TestCertificates make_certificates(const fs::path& folder, const std::string& name) {
  const std::string openssl = TYPESTEAD_OPENSSL_PATH;
  const fs::path base = folder / name;
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  testing_support::write_file(base.string() + ".ext", "subjectAltName=IP:127.0.0.1\n");
  run(openssl + " req -x509" + ec + " -keyout " + base.string() + "-ca.key -out " + base.string() +
      "-ca.pem -days 2 -subj /CN=" + name + "-ca");
  run(openssl + " req" + ec + " -keyout " + base.string() + "-server.key -out " + base.string() +
      "-server.csr -subj /CN=127.0.0.1");
  run(openssl + " x509 -req -in " + base.string() + "-server.csr -CA " + base.string() + "-ca.pem -CAkey " +
      base.string() + "-ca.key -CAcreateserial -days 2 -out " + base.string() + "-server.pem -extfile " +
      base.string() + ".ext");
  return {base.string() + "-ca.pem", base.string() + "-server.pem", base.string() + "-server.key"};
}

struct TarEntry {
  std::string name;
  mode_t type = AE_IFREG;
  mode_t permissions = 0644;
  std::string data{};      // regular files
  std::string link{};      // symbolic links
  std::string hardlink{};  // hard links: the path they repeat
};

inline std::string tar_of(const std::vector<TarEntry>& entries) {
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_set_bytes_in_last_block(writer, 1);
  std::string bytes;
  auto open = [&] {
    return archive_write_open(
        writer, &bytes, nullptr,
        [](archive*, void* sink, const void* data, size_t size) -> la_ssize_t {
          static_cast<std::string*>(sink)->append(static_cast<const char*>(data), size);
          return static_cast<la_ssize_t>(size);
        },
        nullptr);
  };
  if (open() != ARCHIVE_OK) throw std::runtime_error("cannot write a tar");
  for (const auto& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, item.type);
    archive_entry_set_perm(entry, item.permissions);
    if (!item.hardlink.empty()) archive_entry_set_hardlink(entry, item.hardlink.c_str());
    if (item.type == AE_IFLNK) archive_entry_set_symlink(entry, item.link.c_str());
    if (item.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    archive_entry_set_size(entry, item.type == AE_IFREG && item.hardlink.empty() ? item.data.size() : 0);
    archive_write_header(writer, entry);
    if (item.type == AE_IFREG && item.hardlink.empty()) archive_write_data(writer, item.data.data(), item.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return bytes;
}

// The entries of a small bundle of `version`: the program, the engine's resources, a link inside.
inline std::vector<TarEntry> bundle_entries(const std::string& version) {
  return {
      {.name = "manifest.json", .data = nlohmann::json{{"version", version}}.dump()},
      {.name = "typestead-student", .permissions = 0755, .data = "#!/bin/sh\necho " + version + "\n"},
      {.name = "resources", .type = AE_IFDIR, .permissions = 0755},
      {.name = "resources/server", .type = AE_IFDIR, .permissions = 0755},
      {.name = "resources/server/server.mjs", .data = "// engine " + version + "\n"},
      {.name = "engine.mjs", .type = AE_IFLNK, .permissions = 0777, .link = "resources/server/server.mjs"},
  };
}

// Writes a bundle folder of `version` the way an installed copy looks.
inline void write_bundle(const fs::path& folder, const std::string& version) {
  fs::create_directories(folder / "resources" / "server");
  testing_support::write_file(folder / "manifest.json", nlohmann::json{{"version", version}}.dump());
  testing_support::write_executable(folder / "typestead-student", "#!/bin/sh\necho " + version + "\n");
  testing_support::write_file(folder / "resources" / "server" / "server.mjs", "// engine " + version + "\n");
  fs::create_symlink("resources/server/server.mjs", folder / "engine.mjs");
}

// BLAKE2b of every path, type, permission, content and link target under `folder`, in order.
inline std::string tree_hash(const fs::path& folder) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  auto feed = [&](const std::string& text) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>("\0"), 1);
  };
  for (const auto& path : paths) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    feed(fs::relative(path, folder).string());
    feed(std::to_string(info.st_mode));
    if (S_ISREG(info.st_mode)) feed(testing_support::read_file(path));
    if (S_ISLNK(info.st_mode)) feed(fs::read_symlink(path).string());
  }
  std::string digest(32, '\0');
  crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
  return digest;
}

}  // namespace typestead::update::testing
