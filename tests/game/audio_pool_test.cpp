// The bootstrap's audio sources: PlayAudioClip, the recycle routine and the countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bootstrap_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using services_test::BootstrapFixture;

class AudioPoolTest : public BootstrapFixture {
 protected:
  AudioPoolTest() {
    h.world.preferences().setInt("sound", 1);  // no background music source in the way
    start();
  }
  // Runs frame by frame and collects each size of the one-shot pool it sees.
  std::vector<size_t> poolSizesOver(float seconds) {
    std::vector<size_t> seen{script().asgroups.size()};
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      h.frames();
      if (script().asgroups.size() != seen.back()) seen.push_back(script().asgroups.size());
    }
    return seen;
  }
};

TEST_F(AudioPoolTest, RecyclingTrimsFifteenOfTheOldestAboveThirty) {
  struct Case {
    size_t oneShots;
    std::vector<size_t> sizes;
  };
  const Case cases[] = {{30, {30}}, {31, {31, 16}}, {46, {46, 31, 16}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oneShots);
    for (auto* s : sources()) musicObject().removeComponent(*s);
    script().asgroups.clear();
    h.frames();
    std::vector<engine::AudioSource*> made;
    for (size_t i = 0; i < c.oneShots; ++i) made.push_back(script().PlayAudioClip(clip("click"), false));
    engine::AudioSource* loop = script().PlayAudioClip(clip("bgmusic"), true);
    EXPECT_EQ(poolSizesOver(1.f), c.sizes);
    // The oldest went, still playing or not; the newest stayed, and the looping source too.
    const size_t left = c.sizes.back();
    auto now = sources();
    EXPECT_EQ(now.size(), left + 1);
    for (size_t i = 0; i < made.size(); ++i) {
      bool present = std::find(now.begin(), now.end(), made[i]) != now.end();
      EXPECT_EQ(present, i >= made.size() - left) << "source " << i;
    }
    EXPECT_NE(std::find(now.begin(), now.end(), loop), now.end());
    EXPECT_EQ(script().asgroups.front().get(), made[made.size() - left]);
  }
}

TEST_F(AudioPoolTest, RecycledSourcesStopPlaying) {
  engine::AudioSource* first = script().PlayAudioClip(clip("click"), false);
  engine::Ref<engine::AudioSource> firstRef(first);
  for (int i = 0; i < 30; ++i) script().PlayAudioClip(clip("click"), false);
  ASSERT_TRUE(first->isPlaying());
  int voicesBefore = 0;
  for (auto* s : sources()) voicesBefore += s->isPlaying();
  h.seconds(0.25f);
  EXPECT_FALSE(firstRef);
  int voicesAfter = 0;
  for (auto* s : sources()) voicesAfter += s->isPlaying();
  EXPECT_EQ(voicesBefore - voicesAfter, 15);
}

TEST_F(AudioPoolTest, LoopingRequestsReuseASourceOfTheSameClipName) {
  engine::AudioSource* a = script().PlayAudioClip(clip("bgmusic"), true);
  ASSERT_NE(a, nullptr);
  a->Stop();
  engine::AudioSource* b = script().PlayAudioClip(clip("bgmusic"), true);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(sources().size(), 1u);
  EXPECT_TRUE(script().asgroups.empty());
  // Even a one-shot source answers a looping request for its clip name.
  engine::AudioSource* click = script().PlayAudioClip(clip("click"), false);
  EXPECT_EQ(script().PlayAudioClip(clip("click"), true), click);
  EXPECT_EQ(sources().size(), 2u);
}

TEST_F(AudioPoolTest, OneShotsOfOneClipInOneFrameAreTwoSources) {
  engine::AudioSource* a = script().PlayAudioClip(clip("win"), false);
  engine::AudioSource* b = script().PlayAudioClip(clip("win"), false);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isPlaying() && b->isPlaying());
  EXPECT_FALSE(a->loop);
  ASSERT_EQ(script().asgroups.size(), 2u);
  EXPECT_EQ(script().asgroups[0].get(), a);
  EXPECT_EQ(script().asgroups[1].get(), b);
  EXPECT_FLOAT_EQ(a->minDistance, 1);
  EXPECT_FLOAT_EQ(a->maxDistance, 50);
}

TEST_F(AudioPoolTest, AnAbsentClipPlaysNothing) {
  EXPECT_EQ(script().PlayAudioClip(nullptr, false), nullptr);
  EXPECT_EQ(script().PlayAudioClip(nullptr, true), nullptr);
  EXPECT_TRUE(sources().empty());
  EXPECT_TRUE(script().asgroups.empty());
}

TEST_F(AudioPoolTest, CountdownReachesZeroAndStaysThere) {
  // Align with the routine: wait until it takes one second off.
  gm().nTick = 1000;
  for (int f = 0; f < 120 && gm().nTick == 1000; ++f) h.frames();
  ASSERT_EQ(gm().nTick, 999);
  gm().nTick = 30;
  h.seconds(10.5f);
  EXPECT_EQ(gm().nTick, 20);
  h.seconds(20.f);
  EXPECT_EQ(gm().nTick, 0);
  h.seconds(5.f);
  EXPECT_EQ(gm().nTick, 0);
}

TEST_F(AudioPoolTest, AnIdleGameIsWokenOnlyByTheCountdownWhileThePoolIsWithinItsLimit) {
  // Just after the countdown's second the next wake-up is a second away: no recycling pass
  // wakes the game in between.
  gm().nTick = 1000;
  for (int f = 0; f < 120 && gm().nTick == 1000; ++f) h.frames();
  ASSERT_EQ(gm().nTick, 999);
  h.frames();
  EXPECT_GT(h.world.idleWait(), 0.9);
  // An overfull pool is trimmed within 0.1 s, and then the game sleeps again.
  for (size_t i = 0; i <= musicScript::kPoolLimit; ++i) script().PlayAudioClip(clip("click"), false);
  EXPECT_LE(h.world.idleWait(), 0.1 + 1e-5);
  h.seconds(0.25f);
  EXPECT_EQ(script().asgroups.size(), musicScript::kPoolLimit + 1 - musicScript::kRecycleBatch);
  EXPECT_GT(h.world.idleWait(), 0.1 + 1e-5);
  // Filling it again starts trimming again.
  for (size_t i = 0; i < musicScript::kRecycleBatch; ++i) script().PlayAudioClip(clip("click"), false);
  h.seconds(0.25f);
  EXPECT_EQ(script().asgroups.size(), musicScript::kPoolLimit + 1 - musicScript::kRecycleBatch);
}

TEST_F(AudioPoolTest, CountdownFollowsScaledTime) {
  gm().nTick = 10;
  h.world.setTimeScale(0);
  h.seconds(3.f);
  EXPECT_EQ(gm().nTick, 10);
}

TEST_F(AudioPoolTest, AnIdleGameWithTheCountdownRunOutSleepsUntilInputAndARearmedOneCountsAgain) {
  gm().nTick = 2;
  h.seconds(2.5f);
  ASSERT_EQ(gm().nTick, 0);
  h.frames(2);
  EXPECT_EQ(h.world.idleWait(), engine::World::kForever) << "nothing to count: no wake-up at all";
  gm().nTick = 3;  // armed again, as after a win
  h.frames();
  EXPECT_GT(h.world.idleWait(), 0.9);
  EXPECT_LE(h.world.idleWait(), 1.0 + 1e-5);
  h.seconds(1.5f);
  EXPECT_EQ(gm().nTick, 2);
}

}  // namespace
