#pragma once
// The real-window tests' page hook, linked into the test program only (typestead-student-test-hooks).

#include <webkit/webkit.h>

#include <string_view>

namespace typestead {

// When TYPESTEAD_TEST_HOOK_SCRIPT and TYPESTEAD_TEST_HOOK_REPORT name files, the script is injected
// into the page and whatever it posts to `typesteadTestReport` is appended to the report file, one
// JSON line per message. Off unless both are set.
void install_test_hook(WebKitUserContentManager* manager);

// Appends {"kind":"mark","mark":<milestone>,"at":<milliseconds since the epoch>} to the report
// file when TYPESTEAD_TEST_HOOK_REPORT names one. Safe from any thread.
void report_test_mark(std::string_view milestone);

}  // namespace typestead
