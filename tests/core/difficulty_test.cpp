// The difficulty table: rows by number, none outside it.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "core/difficulty.h"

namespace {

using namespace Quorvid_tarnfold;

TEST(DifficultyTable, ARowForEachNumberAndNoneOutside) {
  struct Case {
    int d;
    const char* key;  // nullptr: no row
  };
  const Case cases[] = {{INT_MIN, nullptr}, {-1, nullptr}, {0, "btneasy"}, {2, "btnadvanced"},
                        {4, "btnexpert"},   {5, nullptr},  {INT_MAX, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const Difficulty* row = difficultyAt(c.d);
    if (!c.key) {
      EXPECT_EQ(row, nullptr);
      EXPECT_EQ(std::string(difficultyKey(c.d)), "");
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(std::string(row->key), c.key);
      EXPECT_EQ(std::string(row->pack), "tarnfold/" + std::to_string(c.d));
      EXPECT_EQ(std::string(difficultyKey(c.d)), c.key);
    }
  }
}

}  // namespace
