#pragma once
// The application's compiled identity and the one window it shows. Only the shell executable
// includes this header, so the identifier is the same in every file that sees it.

#include <string_view>

namespace typestead {

inline constexpr std::string_view kProductName = "Typestead Student";
inline constexpr std::string_view kVersion = "0.4.10";
// The identifier is what makes a build the student edition. It is a build setting; any other
// identifier builds an edition without the update and restart facilities.
#ifndef TYPESTEAD_BUNDLE_IDENTIFIER
#define TYPESTEAD_BUNDLE_IDENTIFIER "app.typestead.student"
#endif
inline constexpr std::string_view kBundleIdentifier = TYPESTEAD_BUNDLE_IDENTIFIER;
inline constexpr std::string_view kStudentIdentifier = "app.typestead.student";

inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 800;
inline constexpr int kWindowMinWidth = 1024;
inline constexpr int kWindowMinHeight = 640;

// The embedded web UI is served under its own scheme; the page's origin is "typestead-ui://localhost"
// (the bridge's frame checks hold the same origin).
inline constexpr std::string_view kAssetScheme = "typestead-ui";
inline constexpr std::string_view kStartPage = "typestead-ui://localhost/index.html";
inline constexpr std::string_view kDevServerPage = "http://localhost:5175/";

// Links of this scheme open (or reach) the running app.
inline constexpr std::string_view kDeepLinkScheme = "typestead-student";

inline bool is_student_edition() { return kBundleIdentifier == kStudentIdentifier; }

}  // namespace typestead
