/*
 * Checks a registry that holds at most one value for each C++ type. `manage` stores a value and
 * reports whether it did, and `try_get` returns null until then. The second test reads from eight
 * threads while the main thread stores.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "shell/state_registry.h"

namespace typestead {
namespace {

struct Port {
  int value;
};
struct Token {
  std::string value;
};

TEST(StateRegistryTest, HoldsOneValuePerTypeAndKeepsTheFirst) {
  StateRegistry registry;
  EXPECT_EQ(registry.try_get<Port>(), nullptr);
  EXPECT_TRUE(registry.manage(Port{4100}));
  // The type is already taken, so this is refused and 4100 stays.
  EXPECT_FALSE(registry.manage(Port{9}));
  EXPECT_TRUE(registry.manage(Token{"abc"}));
  EXPECT_EQ(registry.try_get<Port>()->value, 4100);
  EXPECT_EQ(registry.try_get<Token>()->value, "abc");
}

TEST(StateRegistryTest, ReadersOnManyThreadsSeeTheStoredValue) {
  StateRegistry registry;
  std::vector<std::thread> readers;
  for (int i = 0; i < 8; ++i) {
    readers.emplace_back([&] {
      for (int n = 0; n < 1000; ++n) {
        if (auto port = registry.try_get<Port>()) {
          EXPECT_EQ(port->value, 7);
          return;
        }
        std::this_thread::yield();
      }
    });
  }
  // Stored after the readers have started, so they may see null at first but must not see a value
  // other than 7. Each gives up after 1000 tries, so the joins finish even if the value comes
  // late.
  registry.manage(Port{7});
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(registry.try_get<Port>()->value, 7);
}

}  // namespace
}  // namespace typestead
