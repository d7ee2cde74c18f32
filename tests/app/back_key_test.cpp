// The back key is heard in every scene a run can start in, not only under the bootstrap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scratch.h"

namespace {

struct StartCase {
  const char* scene;
  int backs;          // presses, a second apart
  const char* after;  // the active scene afterwards; empty: the program has ended
};

class BackKeyFromAnyStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(BackKeyFromAnyStart, StepsBackOrLeaves) {
  const StartCase c = GetParam();
  engine::LogCapture log;
  engine::testing_support::ScratchDir data;
  app::AppOptions options;
  options.contentDir = TARNFOLD_CONTENT_DIR;
  options.scene = c.scene;
  auto backend = std::make_unique<engine::HeadlessBackend>(450, 800);
  engine::HeadlessBackend& be = *backend;
  app::App a(options, std::move(backend), data.path().string());
  bool running = true;
  auto seconds = [&](double s) {
    for (int i = 0; running && i < static_cast<int>(s * 60); ++i) {
      be.advance(1.0 / 60);
      running = a.step();
    }
  };
  seconds(1.5);
  for (int i = 0; i < c.backs; ++i) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::KeyDown;
    e.key = engine::Key::Back;
    be.inject(e);
    seconds(1.5);
  }
  seconds(1.5);
  if (std::string(c.after).empty()) {
    EXPECT_FALSE(running) << "the game has ended";
  } else {
    ASSERT_TRUE(running);
    EXPECT_EQ(a.world().activeSceneName(), c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BackKeyFromAnyStart,
                         ::testing::Values(StartCase{"MainMenu", 1, ""}, StartCase{"LevelMenu", 1, "MainMenu"},
                                           StartCase{"Game", 1, "LevelMenu"}, StartCase{"Game", 2, "MainMenu"},
                                           StartCase{"Editor", 1, "MainMenu"}),
                         [](const auto& p) {
                           return std::string(p.param.scene) + "_" + std::to_string(p.param.backs);
                         });

}  // namespace
