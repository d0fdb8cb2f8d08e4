#pragma once
// Links of the app's scheme that reached this process, held until the page can take them.
// Links that arrive before the page has loaded are what it asks for at start ("current"); links
// that arrive later are delivered to the running page as they come.

#include <string>
#include <string_view>
#include <vector>

namespace typestead {

// True for a link of `scheme` ("typestead-student:..."), compared without letter case.
bool is_deep_link(std::string_view argument, std::string_view scheme);

class DeepLinkQueue {
 public:
  // Records links from one launch or one forwarded command line. Answers the links to deliver to
  // the page now: none while the page has not loaded yet (they join the start links instead).
  std::vector<std::string> receive(std::vector<std::string> links);

  // The page has loaded and listens from now on.
  void page_loaded() { page_ready_ = true; }
  // The page is being replaced (reload, restart of the view): new links wait again.
  void page_unloaded() { page_ready_ = false; }

  // The most recent links: those of the launch, or of the last batch opened while running.
  const std::vector<std::string>& current() const { return current_; }

 private:
  std::vector<std::string> current_;
  bool page_ready_ = false;
};

}  // namespace typestead
