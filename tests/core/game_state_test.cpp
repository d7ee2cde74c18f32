// Game state and the single-instance component base.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "core/singleton.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;

TEST(GameDataTest, OneInstancePerWorldAndResetClearsOnlyTheFlagsNotTheLock) {
  testing_support::Harness h;
  GameData& a = GameData::getInstance();
  a.cLevel = 7;
  a.difficulty = 3;
  a.tipRemain = 2;
  a.tileWidth = 50;
  a.isWin = a.isOver = true;
  InputLock::Token slide = a.isLock.hold("a slide");
  EXPECT_EQ(&GameData::getInstance(), &a);
  a.resetData();
  EXPECT_FALSE(a.isWin || a.isOver);
  EXPECT_TRUE(a.isLock) << "only the holder gives the lock back";
  slide.release();
  EXPECT_FALSE(a.isLock);
  EXPECT_EQ(a.cLevel, 7);
  EXPECT_EQ(a.difficulty, 3);
  EXPECT_EQ(a.tipRemain, 2);
  EXPECT_FLOAT_EQ(a.tileWidth, 50);
}

TEST(GameDataTest, AFreshWorldStartsFromTheInitialValues) {
  {
    testing_support::Harness h;
    GameData::getInstance().cLevel = 9;
  }
  testing_support::Harness h;
  GameData& g = GameData::getInstance();
  EXPECT_EQ(g.cLevel, 0);
  EXPECT_EQ(g.blockSizex, 6);
  EXPECT_EQ(g.tipRemain, 0);
  EXPECT_FALSE(g.main);
}

class Lonely : public Singleton<Lonely> {};

TEST(SingletonTest, SecondInstanceRemovesItsOwnObject) {
  testing_support::Harness h;
  engine::Scene& s = h.world.createScene("S");
  Lonely& first = s.create("first").AddComponent<Lonely>();
  s.create("second").AddComponent<Lonely>();
  h.frames();
  EXPECT_EQ(Singleton<Lonely>::Instance(), &first);
  EXPECT_NE(h.find("first"), nullptr);
  EXPECT_EQ(h.find("second"), nullptr);
}

TEST(SingletonTest, MissingInstanceWarnsOnEveryRead) {
  testing_support::Harness h;
  const std::string warning =
      "An instance of (anonymous namespace)::Lonely is needed in the scene, but there is none.";
  EXPECT_EQ(Singleton<Lonely>::Instance(), nullptr);
  EXPECT_EQ(Singleton<Lonely>::Instance(), nullptr);
  EXPECT_EQ(h.log.count(warning), 2);
  EXPECT_FALSE(Singleton<Lonely>::IsInstance());
}

TEST(SingletonTest, DestroyedInstanceIsFoundAgainBySearch) {
  testing_support::Harness h;
  engine::Scene& s = h.world.createScene("S");
  engine::GameObject& a = s.create("a");
  a.AddComponent<Lonely>();
  h.frames();
  h.world.destroyImmediate(a);
  EXPECT_FALSE(Singleton<Lonely>::IsInstance());
  // A component added while none is registered registers itself.
  Lonely& b = s.create("b").AddComponent<Lonely>();
  EXPECT_EQ(Singleton<Lonely>::Instance(), &b);
}

}  // namespace
