// The audio service on GameManager: music, effects, stops and mutes.
#include <gtest/gtest.h>

#include <string>

#include "game/bootstrap_fixture.h"

namespace {

using namespace Quorvid_tarnfold;
using services_test::BootstrapFixture;

// Started like a fresh install: the bootstrap plays "bgmusic".
class AudioServiceTest : public BootstrapFixture {
 protected:
  AudioServiceTest() { start(); }
};

TEST_F(AudioServiceTest, AskingForTheCurrentMusicAgainDoesNotRestartIt) {
  ASSERT_EQ(playsOf("bgmusic"), 1);
  gm().playMusic("bgmusic", false);
  gm().playMusic("bgmusic", false);
  EXPECT_EQ(playsOf("bgmusic"), 1);
  gm().playMusic("bgmusic", true);
  EXPECT_EQ(playsOf("bgmusic"), 2);
  EXPECT_EQ(sources().size(), 1u);
}

TEST_F(AudioServiceTest, MutedMusicNeitherStartsNorStops) {
  gd().isSoundOn = 1;
  gm().playMusic("bgmusic", true);
  gm().playMusic("bgother", false);
  EXPECT_EQ(playsOf("bgmusic"), 1);
  EXPECT_TRUE(gm().bgMusic->isPlaying());
  EXPECT_EQ(gm().musicName, "bgmusic");
}

TEST_F(AudioServiceTest, StoppedMusicRestartsOnTheSameSource) {
  engine::AudioSource* first = gm().bgMusic.get();
  gm().stopBGMusic();
  EXPECT_FALSE(first->isPlaying());
  EXPECT_EQ(gm().musicName, "");
  EXPECT_EQ(gm().bgMusic.get(), first);
  gm().playMusic("bgmusic", false);
  EXPECT_EQ(gm().bgMusic.get(), first);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_EQ(playsOf("bgmusic"), 2);
  EXPECT_EQ(sources().size(), 1u);
}

TEST_F(AudioServiceTest, OnlyNamesBeginningWithBgBecomeTheBackgroundMusic) {
  engine::AudioSource* bg = gm().bgMusic.get();
  gm().playMusic("click", false);  // loops, but is not remembered
  EXPECT_EQ(gm().bgMusic.get(), bg);
  EXPECT_EQ(gm().musicName, "bgmusic");
  EXPECT_FALSE(bg->isPlaying());
}

TEST_F(AudioServiceTest, MissingMusicStopsTheCurrentAndRemembersNoSource) {
  engine::AudioSource* bg = gm().bgMusic.get();
  gm().playMusic("bgmissing", false);
  EXPECT_FALSE(bg->isPlaying());
  EXPECT_FALSE(gm().bgMusic);
  EXPECT_EQ(gm().musicName, "bgmissing");
  EXPECT_EQ(sources().size(), 1u);
}

TEST_F(AudioServiceTest, StopAllStopsTheFirstEffectOfEachNameOnly) {
  engine::AudioSource* a = gm().playSfx("click");
  engine::AudioSource* b = gm().playSfx("click");
  engine::AudioSource* w = gm().playSfx("win");
  ASSERT_TRUE(a && b && w);
  EXPECT_EQ(gm().currentSFX.size(), 2u);
  gm().stopAllSFX();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(w->isPlaying());
  EXPECT_TRUE(gm().currentSFX.empty());
  EXPECT_TRUE(gm().sfxdic.empty());
  EXPECT_TRUE(gm().bgMusic->isPlaying());  // music is a channel of its own
  engine::AudioSource* c = gm().playSfx("click");
  ASSERT_EQ(gm().currentSFX.size(), 1u);
  EXPECT_EQ(gm().currentSFX[0].get(), c);
}

TEST_F(AudioServiceTest, EffectsThatCannotPlayAddNothing) {
  EXPECT_EQ(gm().playSfx("missing"), nullptr);
  EXPECT_TRUE(gm().sfxdic.empty());
  gd().isSfxOn = 1;
  EXPECT_EQ(gm().playSfx("win"), nullptr);
  EXPECT_TRUE(script().asgroups.empty());
  EXPECT_EQ(sources().size(), 1u);
  EXPECT_EQ(playsOf("win"), 0);
}

TEST_F(AudioServiceTest, RecycledEffectsAreForgottenSafely) {
  engine::AudioSource* first = gm().playSfx("click");
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 30; ++i) gm().playSfx("win");
  h.seconds(0.25f);
  ASSERT_FALSE(gm().currentSFX[0]);  // the recycled source reads as absent
  gm().stopAllSFX();
  EXPECT_TRUE(gm().currentSFX.empty());
}

TEST_F(AudioServiceTest, MutesActOnTheirChannelAndAreSaved) {
  engine::AudioSource* click = gm().playSfx("click");
  gm().setMusicMuted(true);
  EXPECT_EQ(gd().isSoundOn, 1);
  EXPECT_FALSE(gm().bgMusic->isPlaying());
  EXPECT_EQ(h.world.preferences().getInt("sound", -1), 1);
  EXPECT_TRUE(click->isPlaying());
  gm().setMusicMuted(false);
  EXPECT_EQ(gd().isSoundOn, 0);
  EXPECT_TRUE(gm().bgMusic->isPlaying());
  EXPECT_EQ(h.world.preferences().getInt("sound", -1), 0);

  gm().setSfxMuted(true);
  EXPECT_EQ(gd().isSfxOn, 1);
  EXPECT_FALSE(click->isPlaying());
  EXPECT_EQ(h.world.preferences().getInt("sfx", -1), 1);
  EXPECT_EQ(gm().playSfx("click"), nullptr);
  EXPECT_TRUE(gm().bgMusic->isPlaying());
  gm().setSfxMuted(false);
  EXPECT_EQ(h.world.preferences().getInt("sfx", -1), 0);
  EXPECT_NE(gm().playSfx("click"), nullptr);
}

// A run that starts without the bootstrap, which appears later.
TEST(AudioServiceLookupTest, TheMusicObjectIsLookedUpAgainWhileAbsent) {
  testing_support::Harness h;
  scenes::registerStartScene(h.world);
  GameManager& gm = GameManager::getInstance();
  EXPECT_EQ(gm.playSfx("click"), nullptr);
  gm.playMusic("bgmusic", false);
  EXPECT_FALSE(gm.music);
  h.world.loadSceneNow(scenes::kStartSceneName);
  h.frames(2);
  EXPECT_TRUE(gm.music);
  EXPECT_NE(gm.playSfx("click"), nullptr);
  EXPECT_TRUE(gm.bgMusic && gm.bgMusic->isPlaying());
}

}  // namespace
