// AudioGate: the audio device is open only while something can be heard, through a stand-in
// mixer that records what the gate asks of it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_gate.h"

namespace {

using engine::AudioGate;

// Keeps a pretend device's state and logs each request in order, so a test can compare whole lists
// instead of single calls. Closing clears `playing`, so a loop that outlives a close has to be
// started again by the gate, and that start shows in `starts`. A test ends a sound on the mixer's
// side by erasing its channel from `playing`.
struct FakeMixer : engine::MixerPort {
  bool refuseOpen = false;
  bool isOpen = false;
  std::vector<int> opens;  // buffer of each open
  int closes = 0;
  std::set<int> playing;
  std::vector<std::string> starts;
  std::vector<std::string> quiets;  // "rest" / "wake", in order

  bool openDevice(int bufferFrames) override {
    // Recorded before the refusal is decided, so a failed attempt counts too; the test of a device
    // that cannot open depends on that.
    opens.push_back(bufferFrames);
    isOpen = !refuseOpen;
    return isOpen;
  }
  void closeDevice() override {
    ++closes;
    isOpen = false;
    playing.clear();
  }
  bool channelPlaying(int channel) const override { return playing.count(channel) > 0; }
  bool startChannel(int channel, int clip, bool loop, float) override {
    // Reads "channel:clip", so clip 4 looping on channel 2 gives "2:4 loop". The volume is not
    // recorded.
    starts.push_back(std::to_string(channel) + ":" + std::to_string(clip) + (loop ? " loop" : ""));
    playing.insert(channel);
    return true;
  }
  void quiet(bool silent) override { quiets.push_back(silent ? "rest" : "wake"); }
};

struct Gate {
  FakeMixer mixer;
  // Declared after `mixer` because members are built in declaration order and the gate is handed
  // the mixer. The 8 is the channel count: valid channels run from 0 to 7.
  AudioGate gate{mixer, 8};
  // What SdlAudio does to start a sound: the device first, then the channel.
  void play(int channel, int clip, bool loop, float volume) {
    // A loop asks for the device as music. A failed ASSERT leaves only this helper: the channel is
    // not started, but the calling test carries on.
    ASSERT_TRUE(gate.acquire(loop));
    mixer.startChannel(channel, clip, loop, volume);
    gate.started(channel, clip, loop, volume);
  }
};

TEST(AudioGate, TheDeviceStaysOpenOnlyWhileSomethingCanBeHeard) {
  struct Voice {
    int channel;
    bool loop;
    float volume;
    bool stillPlaying;  // false: it ended on the mixer's side
  };
  struct Case {
    const char* name;
    std::vector<Voice> voices;
    bool openAfterSettle;
  };
  const Case cases[] = {
      {"nothing ever played (clips loaded only)", {}, false},
      {"an effect still playing", {{0, false, 1, true}}, true},
      {"an effect that ended", {{0, false, 1, false}}, false},
      {"music playing", {{0, true, 0.5f, true}}, true},
      {"only silent sounds", {{0, true, 0, true}, {1, false, 0, true}}, false},
      {"one audible among silent ones", {{0, true, 0, true}, {1, false, 0.2f, true}}, true},
      {"everything ended or silent", {{0, false, 1, false}, {1, true, 0, true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gate g;
    // Opened even for the row without voices, so that `settle` has an open device to close there.
    ASSERT_TRUE(g.gate.acquire());
    for (const Voice& v : c.voices) {
      g.play(v.channel, 7, v.loop, v.volume);
      // Only the mixer knows of this end; `stopped` is not called, so `settle` must notice it by
      // itself.
      if (!v.stillPlaying) g.mixer.playing.erase(v.channel);
    }
    // Counted from here because a looping voice makes the gate reopen the device in the music
    // buffer, and a close made for that is not one of `settle`'s.
    const int closesBefore = g.mixer.closes;
    g.gate.settle();
    EXPECT_EQ(g.gate.open(), c.openAfterSettle);
    EXPECT_EQ(g.mixer.isOpen, c.openAfterSettle);
    g.gate.settle();
    EXPECT_EQ(g.mixer.closes - closesBefore, c.openAfterSettle ? 0 : 1) << "closed once, not again";
  }
}

TEST(AudioGate, ASoundStartingOnAClosedDeviceOpensItAgain) {
  Gate g;
  g.gate.acquire();
  g.gate.settle();
  ASSERT_FALSE(g.mixer.isOpen);
  g.play(2, 1, false, 1);
  EXPECT_TRUE(g.mixer.isOpen);
  // One open from the first `acquire`, one from `play` after `settle` had closed the device.
  // Neither asks for a loop, so both use the effects buffer.
  EXPECT_EQ(g.mixer.opens, (std::vector<int>{AudioGate::kEffectsBuffer, AudioGate::kEffectsBuffer}));
  g.gate.settle();
  EXPECT_TRUE(g.mixer.isOpen) << "the effect still plays";
  // Channel 2 stays in the mixer's `playing` set, so the gate has to close on the word of
  // `stopped` alone.
  g.gate.stopped(2);
  g.gate.settle();
  EXPECT_FALSE(g.mixer.isOpen) << "stopped by the game";
}

TEST(AudioGate, MusicMixesInLargerBuffersUnlessAnEffectIsAlreadyHeard) {
  {
    SCOPED_TRACE("music on a closed device");
    Gate g;
    g.play(0, 1, true, 1);
    EXPECT_EQ(g.gate.bufferFrames(), AudioGate::kMusicBuffer);
    g.play(1, 2, false, 1);
    EXPECT_EQ(g.mixer.opens.size(), 1u) << "an effect over the music does not reopen";
  }
  {
    SCOPED_TRACE("music on a device opened for loading");
    Gate g;
    // Leaves the device open in the effects buffer with nothing audible, so the music can reopen
    // it in its own size without cutting a sound.
    g.gate.acquire();
    g.play(0, 1, true, 1);
    EXPECT_EQ(g.mixer.opens, (std::vector<int>{AudioGate::kEffectsBuffer, AudioGate::kMusicBuffer}));
    EXPECT_EQ(g.gate.bufferFrames(), AudioGate::kMusicBuffer);
  }
  {
    SCOPED_TRACE("music while an effect is heard");
    Gate g;
    g.play(1, 2, false, 1);
    // `play` still requires `acquire` to succeed, so the music starts in the smaller buffer. A
    // reopen would have silenced channel 1.
    g.play(0, 1, true, 1);
    EXPECT_EQ(g.mixer.opens, (std::vector<int>{AudioGate::kEffectsBuffer})) << "the effect is not cut";
    EXPECT_EQ(g.mixer.closes, 0);
  }
}

// The browser's device: opened once, in one buffer size, and never closed (the first touch
// unlocks the page's audio, and the output keeps its first buffer length).
TEST(AudioGate, AKeptOpenDeviceOpensOnceInOneBufferSize) {
  FakeMixer mixer;
  AudioGate gate{mixer, 8, AudioGate::Mode::KeepOpen};
  ASSERT_TRUE(gate.acquire());
  gate.settle();
  EXPECT_TRUE(mixer.isOpen) << "nothing plays, but the device stays";
  // Asks for music on an open, silent device, the very request that makes a closing gate reopen
  // it. Here it must succeed with the buffer already in use.
  ASSERT_TRUE(gate.acquire(true));
  mixer.startChannel(0, 1, true, 1);
  gate.started(0, 1, true, 1);
  gate.stopped(0);
  mixer.playing.clear();
  gate.settle();
  EXPECT_TRUE(mixer.isOpen);
  EXPECT_EQ(mixer.opens, (std::vector<int>{AudioGate::kEffectsBuffer})) << "music did not reopen it";
  EXPECT_EQ(mixer.closes, 0);
}

// A device kept open lets its output rest while nothing can be heard (a browser's output asks
// for samples on the page's main thread, silence included) and wakes it before the next sound.
TEST(AudioGate, AKeptOpenDeviceRestsWhileSilentAndWakesForTheNextSound) {
  struct Case {
    const char* name;
    std::function<void(AudioGate&, FakeMixer&)> steps;
    std::vector<std::string> quiets;
  };
  // Takes the gate as a parameter, as `Gate::play` is tied to a closing gate and these cases need
  // a kept-open one.
  auto effect = [](AudioGate& gate, FakeMixer& mixer, int channel) {
    ASSERT_TRUE(gate.acquire());
    mixer.startChannel(channel, 1, false, 1);
    gate.started(channel, 1, false, 1);
  };
  // Ends the sound on both sides, unlike the last case, which erases it in the mixer only.
  auto ends = [](AudioGate& gate, FakeMixer& mixer, int channel) {
    mixer.playing.erase(channel);
    gate.stopped(channel);
  };
  const Case cases[] = {
      {"an effect plays while awake: no rest",
       [&](AudioGate& g, FakeMixer& m) {
         effect(g, m, 0);
         g.settle();
       },
       {}},
      {"an effect ends: rest; the next one wakes the output before it starts",
       [&](AudioGate& g, FakeMixer& m) {
         effect(g, m, 0);
         ends(g, m, 0);
         g.settle();
         // A second `settle` at rest must not ask for rest again, or the list would hold two
         // "rest" entries.
         g.settle();
         effect(g, m, 1);
         g.settle();
       },
       {"rest", "wake"}},
      {"the music turned down rests, turned up wakes",
       [&](AudioGate& g, FakeMixer& m) {
         ASSERT_TRUE(g.acquire(true));
         m.startChannel(3, 2, true, 1);
         g.started(3, 2, true, 1);
         g.settle();
         EXPECT_TRUE(g.volumeChanged(3, 0));
         g.settle();
         EXPECT_TRUE(g.resting());
         // Waking cannot wait for the next `settle`: `resting()` must be false as soon as the
         // volume rises.
         EXPECT_TRUE(g.volumeChanged(3, 1));
         EXPECT_FALSE(g.resting());
         g.settle();
       },
       {"rest", "wake"}},
      {"an ended effect whose volume is set again each frame stays at rest",
       [&](AudioGate& g, FakeMixer& m) {
         effect(g, m, 0);
         m.playing.erase(0);  // ended in the mixer; the gate hears of it only by settling
         // The first `settle` finds the sound ended and rests. The volume of 1 set afterwards must
         // not pass for a sound, or the list would go on with "wake" and "rest" on the following
         // frames.
         for (int frame = 0; frame < 3; ++frame) {
           g.settle();
           EXPECT_TRUE(g.volumeChanged(0, 1));
         }
         EXPECT_TRUE(g.resting());
       },
       {"rest"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMixer mixer;
    AudioGate gate{mixer, 8, AudioGate::Mode::KeepOpen};
    c.steps(gate, mixer);
    EXPECT_EQ(mixer.quiets, c.quiets);
    EXPECT_EQ(mixer.closes, 0) << "kept open";
  }
  // A closing gate closes instead; its output never rests.
  FakeMixer mixer;
  AudioGate gate{mixer, 8};
  effect(gate, mixer, 0);
  ends(gate, mixer, 0);
  gate.settle();
  EXPECT_EQ(mixer.closes, 1);
  EXPECT_TRUE(mixer.quiets.empty());
}

// The browser's device before the first touch: nothing opens; music asked for waits on its
// channel and starts when the touch unlocks the device.
TEST(AudioGate, ALockedDeviceOpensAtTheUnlockWithTheMusicThatWaited) {
  struct Case {
    const char* name;
    // Zero is a real value here: music held silently, which still counts as held. Only a negative
    // number means that nothing was asked for.
    float heldVolume;        // < 0: nothing held
    float volumeWhileLocked;  // < 0: left as it was
    bool stoppedWhileLocked;
    bool openAfterUnlock;
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {"music waiting", 0.6f, -1, false, true, {"2:4 loop"}},
      {"music turned down while waiting", 0.6f, 0, false, false, {}},
      {"music turned up while waiting", 0, 0.5f, false, true, {"2:4 loop"}},
      {"music stopped while waiting", 0.6f, -1, true, false, {}},
      {"nothing asked for", -1, -1, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMixer mixer;
    AudioGate gate{mixer, 8, AudioGate::Mode::KeepOpen};
    gate.lock();
    EXPECT_FALSE(gate.acquire());
    EXPECT_FALSE(gate.acquire(true));
    // Stands for a caller whose `acquire` was refused and who leaves the music with the gate
    // instead of starting it.
    if (c.heldVolume >= 0) gate.hold(2, 4, c.heldVolume);
    if (c.volumeWhileLocked >= 0) {
      EXPECT_TRUE(gate.volumeChanged(2, c.volumeWhileLocked));
    }
    if (c.stoppedWhileLocked) gate.stopped(2);
    EXPECT_EQ(gate.held(2), c.heldVolume >= 0 && !c.stoppedWhileLocked) << "waits as a playing sound";
    gate.settle();
    EXPECT_TRUE(mixer.opens.empty()) << "nothing opens while locked";

    // Returns whether the device was opened, not whether music is held: the row turned down to 0
    // still holds its loop, yet gets false.
    EXPECT_EQ(gate.unlock(), c.openAfterUnlock);
    EXPECT_FALSE(gate.locked());
    EXPECT_EQ(mixer.isOpen, c.openAfterUnlock);
    EXPECT_EQ(mixer.starts, c.starts);
    if (!c.starts.empty()) {
      EXPECT_FALSE(gate.held(2));
    }
    // Unlocked, the device opens as usual: for the first effect, or for the music turned up.
    EXPECT_TRUE(gate.acquire());
    // One open in every row: rows with audible music opened in `unlock`, the others open in the
    // `acquire` above. Music gets the effects buffer too, since a kept-open device has one size.
    EXPECT_EQ(mixer.opens, (std::vector<int>{AudioGate::kEffectsBuffer}));
    // The only row whose loop is still held after the unlock, so raising the volume must start it
    // on the device that is now open.
    if (c.name == std::string("music turned down while waiting")) {
      EXPECT_TRUE(gate.volumeChanged(2, 1));
      EXPECT_EQ(mixer.starts, (std::vector<std::string>{"2:4 loop"})) << "back once turned up";
    }
  }
}

TEST(AudioGate, ASilentLoopOutlivesTheCloseAndComesBackWhenTurnedUp) {
  Gate g;
  // At volume 0 the loop is started but cannot be heard, so `settle` closes the device and the
  // mixer forgets the channel. From then on only the gate remembers clip 5.
  g.play(3, 5, true, 0);
  g.gate.settle();
  ASSERT_FALSE(g.mixer.isOpen);
  EXPECT_TRUE(g.gate.held(3)) << "still playing as far as the game can tell";
  EXPECT_TRUE(g.gate.volumeChanged(3, 0)) << "still silent: the device stays closed";
  EXPECT_FALSE(g.mixer.isOpen);
  EXPECT_TRUE(g.gate.volumeChanged(3, 0.8f));
  EXPECT_TRUE(g.mixer.isOpen);
  EXPECT_EQ(g.gate.bufferFrames(), AudioGate::kMusicBuffer);
  EXPECT_EQ(g.mixer.starts.back(), "3:5 loop") << "restarted on its own channel";
  EXPECT_FALSE(g.gate.held(3));
  g.gate.settle();
  EXPECT_TRUE(g.mixer.isOpen);

  // A held loop the game stops is forgotten: turning the channel up later plays nothing.
  Gate h;
  h.play(1, 5, true, 0);
  h.gate.settle();
  h.gate.stopped(1);
  EXPECT_FALSE(h.gate.held(1));
  // The result is not checked; what counts is that no device opens for a channel whose loop was
  // forgotten.
  h.gate.volumeChanged(1, 1);
  EXPECT_FALSE(h.mixer.isOpen);
}

TEST(AudioGate, ADeviceThatCannotOpenIsNotTriedAgain) {
  Gate g;
  g.mixer.refuseOpen = true;
  EXPECT_FALSE(g.gate.acquire());
  // Asking for the other buffer size does not earn a second attempt: `opens` stays at one entry.
  EXPECT_FALSE(g.gate.acquire(true));
  EXPECT_EQ(g.mixer.opens.size(), 1u);
  EXPECT_EQ(g.gate.bufferFrames(), 0);
  g.gate.settle();
  EXPECT_EQ(g.mixer.closes, 0);
}

TEST(AudioGate, ChannelsOutsideTheMixerAreIgnored) {
  Gate g;
  g.gate.acquire();
  // One below the range, the first past its end (8 channels are 0 to 7), and one far beyond.
  for (int ch : {-1, 8, 1000}) {
    g.gate.started(ch, 1, true, 1);
    g.gate.stopped(ch);
    EXPECT_TRUE(g.gate.volumeChanged(ch, 1));
    EXPECT_FALSE(g.gate.held(ch));
  }
  g.gate.settle();
  // Had a loop at volume 1 on a bad channel been counted as audible, `settle` would have left the
  // device open.
  EXPECT_FALSE(g.mixer.isOpen);
}

}  // namespace
