// Per-user folders the platform names for the application.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace typestead::platform {

// The per-user application data folder for a bundle identifier (not created here).
std::expected<std::filesystem::path, std::string> app_data_directory(std::string_view bundle_identifier);

}  // namespace typestead::platform
