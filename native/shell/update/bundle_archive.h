#pragma once
// A release archive: a tar of the bundle folder, its entries relative to that folder, carrying
// "manifest.json" ({"version": "<major.minor.patch>"}) and the program "typestead-student" at its
// root. Unpacking refuses anything that could reach outside the new folder or be more than files,
// folders and links within it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "shell/update/version.h"

namespace typestead::update {

inline constexpr std::string_view kManifestName = "manifest.json";
inline constexpr std::string_view kProgramName = "typestead-student";

struct UnpackLimits {
  std::uint64_t max_bytes = 4ULL << 30;  // all files together
  std::uint64_t max_entries = 200'000;
};

// Unpacks the archive file `archive` into the folder `destination`, which must not exist yet.
// Refused: absolute paths, "..", links whose target leaves the folder, hard links to anything
// outside it, device files, pipes and sockets, set-user-id and set-group-id bits, and archives past
// the limits. Large files start on their way to the disk as soon as they are written, so syncing
// the tree later has little left to wait for. On a refusal or failure the partly written folder is
// left for the caller to remove. The archive is parsed as it is: callers verify it first.
std::expected<void, std::string> unpack_release(const std::filesystem::path& archive,
                                                const std::filesystem::path& destination,
                                                const UnpackLimits& limits = {});

// The version a bundle's manifest names.
std::expected<Version, std::string> manifest_version(const std::filesystem::path& bundle);

// The version an unpacked bundle's manifest names; also checks the program is there to start.
std::expected<Version, std::string> unpacked_bundle_version(const std::filesystem::path& bundle);

}  // namespace typestead::update
