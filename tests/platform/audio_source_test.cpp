// Audio clips by resource path and audio sources on the headless backend: play, stop, loop, distance gain.
#include "platform/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "support/harness.h"

namespace {

using engine::AudioClip;
using engine::AudioClips;
using engine::AudioSource;
using engine::Camera;
using engine::GameObject;
using engine::Vec3;

const std::string kContent = TARNFOLD_CONTENT_DIR;

class AudioSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<AudioClip> load(const std::string& path) { return clips.load(h.world, path); }
  AudioSource& source(const std::string& clipPath, bool loop = false) {
    GameObject& o = scene.create("Speaker");
    auto& s = o.AddComponent<AudioSource>();
    s.clip = load(clipPath);
    s.loop = loop;
    return s;
  }
  Camera& camera(Vec3 at) {
    GameObject& o = scene.create("Main Camera");
    o.setPosition(at);
    return o.AddComponent<Camera>();
  }
  const std::vector<engine::HeadlessAudio::Play>& plays() { return h.backend.recordedAudio().plays(); }

  testing_support::Harness h;
  engine::Scene& scene = h.world.createScene("Test");
  AudioClips clips;
};

TEST_F(AudioSourceTest, ClipsLoadByResourcePathOnceEach) {
  struct Case {
    const char* path;
    const char* name;
    const char* file;  // relative to the content folder
  };
  const Case cases[] = {
      {"sound/click", "click", "sound/click.wav"},
      {"sound/win", "win", "sound/win.wav"},
      {"sound/bgmusic", "bgmusic", "sound/bgmusic.wav"},
      {"sound/click.wav", "click", "sound/click.wav"},  // the name never keeps the extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto clip = load(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->file, kContent + "/" + c.file);
    EXPECT_GE(clip->id, 0);
    EXPECT_EQ(load(c.path), clip) << "a second load shares the first clip";
  }
  EXPECT_EQ(load("sound/click")->id, load("sound/click.wav")->id) << "one file, one backend clip";
  EXPECT_TRUE(h.log.entries().empty());
}

TEST_F(AudioSourceTest, AMissingClipLogsOneLineAndPlaysNothing) {
  EXPECT_EQ(load("sound/nope"), nullptr);
  EXPECT_EQ(load("sound/nope"), nullptr);
  ASSERT_EQ(h.log.entries().size(), 1u);
  EXPECT_EQ(h.log.entries()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(h.log.entries()[0].text, "Audio clip not found: sound/nope");

  AudioSource& s = source("sound/nope");
  s.Play();
  h.frames();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(plays().empty());
  s.Stop();  // harmless with nothing playing
  EXPECT_EQ(h.log.entries().size(), 1u);
}

TEST_F(AudioSourceTest, PlayStopAndTheLoopFlagReachTheDevice) {
  struct Case {
    const char* path;
    bool loop;
  };
  const Case cases[] = {{"sound/click", false}, {"sound/win", false}, {"sound/bgmusic", true}, {"sound/click", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.loop ? " looping" : " once"));
    h.backend.recordedAudio().clear();
    AudioSource& s = source(c.path, c.loop);
    EXPECT_FALSE(s.isPlaying()) << "nothing plays before Play";
    s.Play();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].file, kContent + "/" + c.path + ".wav");
    EXPECT_EQ(plays()[0].loop, c.loop);
    EXPECT_FLOAT_EQ(plays()[0].volume, 1.f);
    h.frames(3);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(plays().size(), 1u) << "stopping starts nothing";
  }
  EXPECT_TRUE(h.log.entries().empty());
}

TEST_F(AudioSourceTest, PlayingAgainRestartsInsteadOfLayering) {
  AudioSource& s = source("sound/win");
  s.Play();
  s.Play();
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_FALSE(h.backend.recordedAudio().isPlaying(0)) << "the first voice was stopped";
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(h.backend.recordedAudio().isPlaying(1));
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsTheSound) {
  AudioSource& a = source("sound/bgmusic", true);
  AudioSource& b = source("sound/click");
  a.Play();
  b.Play();
  a.gameObject().SetActive(false);
  b.setEnabled(false);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(b.isPlaying());
  EXPECT_FALSE(h.backend.recordedAudio().isPlaying(0));
  EXPECT_FALSE(h.backend.recordedAudio().isPlaying(1));
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButNotTheVoice) {
  AudioSource& original = source("sound/bgmusic", true);
  original.volume = 0.4f;
  original.minDistance = 3;
  original.maxDistance = 30;
  original.Play();
  GameObject& copyObject = h.world.instantiate(original.gameObject(), nullptr);
  auto* copy = copyObject.GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->clip, original.clip);
  EXPECT_TRUE(copy->loop);
  EXPECT_FLOAT_EQ(copy->volume, 0.4f);
  EXPECT_FLOAT_EQ(copy->minDistance, 3);
  EXPECT_FLOAT_EQ(copy->maxDistance, 30);
  EXPECT_FALSE(copy->isPlaying());
  copy->Stop();
  EXPECT_TRUE(original.isPlaying()) << "stopping the copy leaves the original's sound alone";
}

TEST_F(AudioSourceTest, WithoutACameraTheGainIsOne) {
  AudioSource& s = source("sound/click");
  s.gameObject().setPosition({5000, -5000, 0});
  EXPECT_FLOAT_EQ(s.distanceGain(), 1);
  camera({0, 0, 0}).setEnabled(false);  // a disabled camera is no main camera
  EXPECT_FLOAT_EQ(s.distanceGain(), 1);
  s.volume = 0.5f;
  s.Play();
  ASSERT_EQ(plays().size(), 1u);
  EXPECT_FLOAT_EQ(plays()[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, GainFallsLinearlyFromMinToMaxDistanceOfTheMainCamera) {
  struct Case {
    const char* name;
    float minDistance, maxDistance;
    Vec3 source, camera;
    float gain;
  };
  const Case cases[] = {
      {"on the camera", 10, 110, {0, 0, 0}, {0, 0, 0}, 1},
      {"inside min", 10, 110, {6, 0, 0}, {0, 0, 0}, 1},
      {"at min", 10, 110, {0, 10, 0}, {0, 0, 0}, 1},
      {"a quarter of the way", 10, 110, {35, 0, 0}, {0, 0, 0}, 0.75f},
      {"half way", 10, 110, {0, -60, 0}, {0, 0, 0}, 0.5f},
      {"diagonal 3-4-5", 10, 110, {30, 40, 0}, {0, 0, 0}, 0.6f},
      {"camera moved, not the source", 10, 110, {0, 0, 0}, {-60, 0, 0}, 0.5f},
      {"both moved", 10, 110, {100, 100, 0}, {100, 190, 0}, 0.2f},
      {"at max", 10, 110, {110, 0, 0}, {0, 0, 0}, 0},
      {"beyond max", 10, 110, {0, 5000, 0}, {0, 0, 0}, 0},
      {"depth does not count in a 2D world", 10, 110, {0, 0, 0}, {0, 0, -100}, 1},
      {"defaults: inside 1", 1, 500, {0.5f, 0, 0}, {0, 0, 0}, 1},
      {"defaults: half way", 1, 500, {250.5f, 0, 0}, {0, 0, 0}, 0.5f},
      {"defaults: beyond 500", 1, 500, {501, 0, 0}, {0, 0, 0}, 0},
      {"min equals max: inside", 50, 50, {20, 0, 0}, {0, 0, 0}, 1},
      {"min equals max: outside", 50, 50, {51, 0, 0}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.backend.recordedAudio().clear();
    Camera& cam = camera(c.camera);
    AudioSource& s = source("sound/click");
    s.minDistance = c.minDistance;
    s.maxDistance = c.maxDistance;
    s.gameObject().setPosition(c.source);
    EXPECT_NEAR(s.distanceGain(), c.gain, 1e-5f);
    s.volume = 0.8f;
    s.Play();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_NEAR(plays()[0].volume, 0.8f * c.gain, 1e-5f) << "the source plays at volume times gain";
    s.Stop();
    h.world.destroyImmediate(s.gameObject());
    h.world.destroyImmediate(cam.gameObject());
  }
}

TEST_F(AudioSourceTest, TheGainFollowsTheSourcesWorldPositionThroughItsParents) {
  camera({0, 0, 0});
  GameObject& parent = scene.create("Rig");
  parent.setPosition({40, 0, 0});
  AudioSource& s = source("sound/click");
  s.gameObject().setParent(&parent, false);
  s.gameObject().setLocalPosition({20, 0, 0});
  s.minDistance = 10;
  s.maxDistance = 110;
  EXPECT_NEAR(s.distanceGain(), 0.5f, 1e-5f);
  parent.setPosition({0, 0, 0});
  EXPECT_NEAR(s.distanceGain(), 0.9f, 1e-5f);
}

}  // namespace
