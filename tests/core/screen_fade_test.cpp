// The fade and slide helpers the screens share: one fade at a time, the clocks, the mask left
// behind, and the slide distance and end position of a panel.
#include <string>

#include <gtest/gtest.h>

#include "platform/layering.h"
#include "platform/ui.h"
#include "screens/game/panel_slide.h"
#include "screens/game/screen_fade.h"
#include "support/harness.h"

namespace {

using namespace Quorvid_tarnfold;

struct FadeScene {
  FadeScene() {
    for (const char* name : {"First", "Second"}) h.world.registerScene(name, [](engine::Scene&) {});
    engine::Scene& scene = h.world.createScene("Here");
    engine::GameObject& m = scene.create("mask");
    m.AddComponent<engine::ScreenMask>(engine::Color{0, 0, 0, 0});
    m.SetActive(false);
    fade.mask = engine::Ref<engine::GameObject>(m);
  }
  float alpha() { return fade.mask->GetComponent<engine::ScreenMask>()->color.a; }
  testing_support::Harness h;
  ScreenFade fade;
};

TEST(ScreenFade, ASecondFadeInWhileTheFirstRunsIsIgnored) {
  FadeScene s;
  s.fade.fadeIn("First");
  s.h.seconds(0.5f);
  s.fade.fadeIn("Second");
  s.h.seconds(0.6f);
  s.h.frames(2);
  EXPECT_NE(s.h.world.findScene("First"), nullptr);
  EXPECT_EQ(s.h.world.findScene("Second"), nullptr);
}

TEST(ScreenFade, FadeOutClearsToTransparentAndSwitchesTheMaskOff) {
  FadeScene s;
  s.fade.fadeOut();
  EXPECT_FLOAT_EQ(s.alpha(), 1);
  EXPECT_TRUE(s.fade.shown());
  s.fade.fadeIn("First");  // ignored while the fade-out runs
  s.h.seconds(0.5f);
  EXPECT_NEAR(s.alpha(), 0.5f, 0.05f);
  s.h.seconds(0.6f);
  EXPECT_FALSE(s.fade.mask->activeSelf());
  EXPECT_FLOAT_EQ(s.alpha(), 0);
  EXPECT_FALSE(s.fade.shown());
  s.h.frames(2);
  EXPECT_EQ(s.h.world.findScene("First"), nullptr);
}

TEST(ScreenFade, OnTheRealClockItLoadsWhileTheGameIsStopped) {
  for (bool realtime : {true, false}) {
    FadeScene s;
    s.fade.realtime = realtime;
    bool after = false;
    s.fade.afterLoad = [&] { after = true; };
    s.h.world.setTimeScale(0);
    s.fade.fadeIn("First");
    s.h.seconds(1.2f);
    EXPECT_EQ(s.h.world.findScene("First") != nullptr, realtime) << realtime;
    EXPECT_EQ(after, realtime) << realtime;
  }
}

TEST(ScreenFade, WithoutAMaskAFadeEndsOnlyItsStep) {
  FadeScene s;
  s.fade.mask.reset();
  EXPECT_FALSE(s.fade.shown());
  engine::World::guarded("fading", [&] { s.fade.fadeIn("First"); });
  s.h.frames(2);
  EXPECT_EQ(s.h.world.findScene("First"), nullptr);
}

TEST(PanelSlide, MovesOnePanelWidthKeepingYAndEndsThere) {
  testing_support::Harness h;
  engine::Scene& scene = h.world.createScene("Panels");
  engine::GameObject& canvas = scene.create("canvas");
  canvas.AddComponent<engine::RectTransform>(engine::Vec2{720, 1280});
  engine::GameObject& panel = scene.create("panel", &canvas);
  panel.setLocalPosition({0, 33, 4});
  float width = panelWidth(panel);
  EXPECT_FLOAT_EQ(width, 720);
  EXPECT_FLOAT_EQ(panelWidth(canvas), 0) << "no parent rectangle";
  bool done = false;
  slidePanel(panel, -width, 0.4f, [&] { done = true; });
  panel.setLocalPosition({0, 50, 4});  // the end was fixed when the slide was asked for
  h.seconds(0.3f);
  EXPECT_FLOAT_EQ(panel.localPosition().x, 0) << "it waits its delay";
  h.seconds(1.2f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(panel.localPosition().x, -720);
  EXPECT_FLOAT_EQ(panel.localPosition().y, 33);
  EXPECT_FLOAT_EQ(panel.localPosition().z, 0);
}

}  // namespace
