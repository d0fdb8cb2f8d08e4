#include "shell/deep_link_queue.h"

namespace typestead {

bool is_deep_link(std::string_view argument, std::string_view scheme) {
  if (argument.size() <= scheme.size() || argument[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = argument[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

std::vector<std::string> DeepLinkQueue::receive(std::vector<std::string> links) {
  if (links.empty()) return {};
  if (!page_ready_) {
    // Until the page asks, every link that arrived counts as a start link.
    current_.insert(current_.end(), links.begin(), links.end());
    return {};
  }
  current_ = links;
  return links;
}

}  // namespace typestead
