// Installing a release as the updater does: the feed checked, the archive saved and hashed as it
// arrives over https, the signature verified, the tar unpacked, the tree synced and the bundle
// swapped in, once, over the installed bundle the caller prepared.
// Usage: install_bench <feed url> <base64 of minisign.pub> <ca.pem> <installed bundle folder>
#include <cstdio>

#include <sodium.h>

#include "shell/update/updater.h"

int main(int argc, char** argv) {
  using namespace typestead::update;
  if (argc != 5 || sodium_init() < 0) {
    std::fprintf(stderr, "usage: install_bench <feed url> <base64 of minisign.pub> <ca.pem> <installed bundle>\n");
    return 2;
  }
  UpdaterSettings settings;
  settings.feed_url = argv[1];
  settings.public_key = argv[2];
  settings.fetch.ca_file = argv[3];
  Updater updater(settings, *parse_version("0.4.10"), argv[4]);
  GCancellable* cancel = g_cancellable_new();
  auto found = updater.check(cancel);
  if (!found || !*found) {
    std::fprintf(stderr, "install_bench: the check found %s\n", found ? "no release" : found.error().c_str());
    return 1;
  }
  auto installed = updater.install({}, cancel);
  g_object_unref(cancel);
  if (!installed) {
    std::fprintf(stderr, "install_bench: %s\n", installed.error().c_str());
    return 1;
  }
  return 0;
}
