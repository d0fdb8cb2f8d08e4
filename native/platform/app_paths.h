// Per-user folders the platform names for the application, and where the program itself is.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace typestead::platform {

// The per-user application data folder for a bundle identifier (not created here).
std::expected<std::filesystem::path, std::string> app_data_directory(std::string_view bundle_identifier);

// The running program's file, if the system can name it. After the bundle folder was swapped
// for an update this is still the file the process was started from.
std::optional<std::filesystem::path> executable_path();

}  // namespace typestead::platform
