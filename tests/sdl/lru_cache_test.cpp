// The texture cache lets go of what went undrawn for a while, and keeps what is still drawn.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/lru_cache.h"

namespace {

using engine::sdl::LruCache;

TEST(LruCache, EntriesNotUsedForTheGivenFramesAreDropped) {
  struct Case {
    const char* name;
    bool reused;       // found again in a frame after the one it was added in
    int framesUnused;  // frames since the entry was last used (added: one more)
    bool kept;
  };
  const Case cases[] = {
      {"used this frame", true, 0, true},
      {"used at the limit", true, 3, true},
      {"one frame past the limit", true, 4, false},
      {"long gone", true, 50, false},
      {"drawn once, within the fresh frames", false, 1, true},
      {"drawn once (one size of a zoom), past the fresh frames", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LruCache<std::string, int> cache(100, 1000);
    cache.insert("shown", 1, 10);
    cache.insert("old", 2, 20);
    cache.nextFrame();
    ASSERT_NE(cache.find("shown"), nullptr);
    if (c.reused) {
      ASSERT_NE(cache.find("old"), nullptr);
    }
    for (int f = 0; f < c.framesUnused; ++f) {
      cache.nextFrame();
      ASSERT_NE(cache.find("shown"), nullptr);
      cache.dropUnusedFor(3, 2);
    }
    cache.dropUnusedFor(3, 2);
    EXPECT_EQ(cache.cost(), c.kept ? 30u : 10u) << "the cost follows the entries";
    EXPECT_EQ(cache.find("old") != nullptr, c.kept);
    EXPECT_NE(cache.find("shown"), nullptr) << "drawn every frame: never dropped";
  }
}

TEST(LruCache, AnEntryFoundAgainBeforeItsTimeIsKept) {
  LruCache<std::string, int> cache(100, 1000);
  cache.insert("blink", 1, 1);
  for (int f = 0; f < 10; ++f) {
    cache.nextFrame();
    if (f % 3 == 0) {
      ASSERT_NE(cache.find("blink"), nullptr);
    }
    cache.dropUnusedFor(3);
  }
  EXPECT_NE(cache.find("blink"), nullptr);
  EXPECT_EQ(cache.evictions(), 0u);
}

}  // namespace
