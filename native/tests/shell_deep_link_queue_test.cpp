/*
 * Checks which arguments count as links for the app and how the queue holds them. The queue has
 * two states, switched by `page_loaded` and `page_unloaded`. While no page is loaded, `receive`
 * collects links and returns nothing; while one runs, it returns the new links for delivery, and
 * `current` then holds just those.
 */
#include <gtest/gtest.h>

#include "shell/deep_link_queue.h"

namespace typestead {
namespace {

using Links = std::vector<std::string>;

TEST(DeepLinkTest, RecognisesTheAppsSchemeOnly) {
  // The scheme is compared without regard to case and must be complete and followed by `://`, so a
  // bare name, a shorter scheme and a longer one all fail.
  EXPECT_TRUE(is_deep_link("typestead-student://font/Inter", "typestead-student"));
  EXPECT_TRUE(is_deep_link("TYPESTEAD-STUDENT://gallery", "typestead-student"));
  EXPECT_FALSE(is_deep_link("typestead-student", "typestead-student"));
  EXPECT_FALSE(is_deep_link("typestead://gallery", "typestead-student"));
  EXPECT_FALSE(is_deep_link("typestead-studentx://gallery", "typestead-student"));
  EXPECT_FALSE(is_deep_link("--dev", "typestead-student"));
}

TEST(DeepLinkQueueTest, LinksBeforeThePageLoadsAreItsStartLinks) {
  DeepLinkQueue queue;
  EXPECT_TRUE(queue.receive({"typestead-student://font/Inter"}).empty());
  EXPECT_TRUE(queue.receive({"typestead-student://gallery"}).empty());
  EXPECT_EQ(queue.current(), (Links{"typestead-student://font/Inter", "typestead-student://gallery"}));
}

TEST(DeepLinkQueueTest, LinksWhileThePageRunsAreDeliveredAndBecomeCurrent) {
  DeepLinkQueue queue;
  queue.receive({"typestead-student://font/Inter"});
  queue.page_loaded();
  // The link received before loading is replaced here, not added to.
  EXPECT_EQ(queue.receive({"typestead-student://learn/kerning"}), (Links{"typestead-student://learn/kerning"}));
  EXPECT_EQ(queue.current(), (Links{"typestead-student://learn/kerning"}));
  EXPECT_TRUE(queue.receive({}).empty());
}

TEST(DeepLinkQueueTest, AReloadingPageCollectsLinksAgain) {
  DeepLinkQueue queue;
  queue.page_loaded();
  queue.page_unloaded();
  EXPECT_TRUE(queue.receive({"typestead-student://gallery"}).empty());
  EXPECT_EQ(queue.current(), (Links{"typestead-student://gallery"}));
}

}  // namespace
}  // namespace typestead
