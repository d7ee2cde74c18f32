// The level menu scene: a camera for when it stands alone, and the canvas carrying LevelMenu with
// the panel "all_level": the top bar (back, title), the grid of level buttons with the current
// difficulty and continue below it, the difficulty panel "middle" over the grid, and the fade.
#include "scenes/level_menu_scene.h"

#include <array>
#include <memory>

#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/layering.h"
#include "platform/ui.h"
#include "scenes/menu_widgets.h"
#include "scenes/theme.h"
#include "screens/menus/level_menu.h"
#include "localization/localization_setup.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::LevelMenu;

namespace {

constexpr engine::Vec2 kButtonSize{108, 76};

// The inactive template of one level button: the number, a padlock and a solved tick.
GameObject& makeLevelButton(Scene& scene, GameObject* grid) {
  GameObject& b = makeRect(scene, grid, "levelButton", {0, 0}, kButtonSize);
  b.AddComponent<Image>(LevelMenu::kLocked, roundedStyle(20, LevelMenu::kLocked, 5));
  b.AddComponent<Button>();
  makeLabel(scene, &b, "Text", "1", {0, 0}, kButtonSize, 33, palette::kText, TextAlign::MiddleCenter, true);
  makePadlock(scene, &b, "lock", {0, 0}, 40, Color::hex(0xe4e8f2));
  // The tick sits on the corner, so solved reads without the colour.
  GameObject& tick = makeRect(scene, &b, "tick", {kButtonSize.x / 2 - 12, kButtonSize.y / 2 - 10}, {34, 34});
  ShapeStyle badge;
  badge.ellipse = true;
  badge.borderWidth = 3;
  badge.border = Color::hex(0x1b7a3a);
  tick.AddComponent<Image>(Color{1, 1, 1, 1}, badge).raycastTarget = false;
  makeLabel(scene, &tick, "mark", "\xE2\x9C\x93", {0, 0}, {34, 34}, 22, Color::hex(0x1b7a3a), TextAlign::MiddleCenter,
            true);
  tick.SetActive(false);
  // The stars of the best solve, under the number; LevelMenu shows them for a solved level with
  // a record.
  GameObject& stars = makeRect(scene, &b, "stars", {0, -24}, {kButtonSize.x, 24});
  for (int i = 0; i < 3; ++i)
    makeLabel(scene, &stars, "star" + std::to_string(i + 1), "\xE2\x98\x85", {static_cast<float>(i - 1) * 24.f, 0},
              {24, 24}, 22, Color::hex(0xffd04d), TextAlign::MiddleCenter, true)
        .raycastTarget = false;
  stars.SetActive(false);
  b.SetActive(false);
  return b;
}

struct DifficultyLook {
  Color bottom, top;
  const char* stars;
};

constexpr std::array<DifficultyLook, 5> kDifficultyLooks{{
    {Color::hex(0x2fa86a), Color::hex(0x4cd39b), "\xE2\x98\x85"},
    {Color::hex(0x23a0b0), Color::hex(0x4fd3d0), "\xE2\x98\x85\xE2\x98\x85"},
    {Color::hex(0x3a7ee8), Color::hex(0x66aefa), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"},
    {Color::hex(0x7b58d8), Color::hex(0x9d8ffa), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"},
    {Color::hex(0xd8443c), Color::hex(0xff7a5c),
     "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85"},
}};

}  // namespace

void registerLevelMenuScene(World& world) {
  world.registerScene("LevelMenu", [](Scene& scene) {
    Quorvid_tarnfold::placeLocalization(scene);
    GameObject& cam = scene.create("Main Camera");
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();

    GameObject& canvas = makeRect(scene, nullptr, "LevelCanvas", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
    canvas.AddComponent<Canvas>();
    GameObject& panel = makeRect(scene, &canvas, "all_level", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
    makeBackground(scene, &panel, "Background");

    auto menu = std::make_shared<Ref<LevelMenu>>();
    auto bind = [menu](void (LevelMenu::*fn)()) {
      return [menu, fn](GameObject&) {
        if (*menu) ((**menu).*fn)();
      };
    };

    // The grid of the current difficulty, with its name and continue below it.
    GameObject& container = scene.create("mainContainer", &panel);
    GameObject& grid = scene.create("grid", &container);
    grid.setLocalPosition({0, 40, 0});
    GameObject& levelButton = makeLevelButton(scene, &grid);
    // Says which level opens a locked one when it is pressed; empty otherwise.
    Text& lockedHint = oneLine(makeLabel(scene, &container, "lockedHint", "", {0, -403}, {680, 34}, 24,
                                         palette::kTextDim, TextAlign::MiddleCenter));
    // The name has the room between the round button and continue: long names ("Fortgeschritten")
    // shrink less beside continue's word.
    makeRoundButton(scene, &container, "btnDiff", "\xE2\x98\xB0", "", {-290, -470}, 100, bind(&LevelMenu::chooseDiff));
    makeLabel(scene, &container, "difficultyName", "", {-105, -470}, {250, 60}, 34, palette::kText,
              TextAlign::MiddleLeft, true);
    makeMenuButton(scene, &container, "confirm", "\xE2\x96\xB6", "continue", {185, -470}, {300, 104},
                   bind(&LevelMenu::continueLevel), true);
    container.SetActive(false);

    // The difficulty panel covers the grid until a difficulty is chosen.
    GameObject& middle = makeRect(scene, &panel, "middle", {0, -60}, {View::kCanvasWidth, 1160});
    middle.AddComponent<Image>(palette::kBackground, roundedStyle(0, palette::kBackgroundTop));
    for (size_t d = 0; d < LevelMenu::kDifficultyButtons.size(); ++d) {
      const char* name = LevelMenu::kDifficultyButtons[d];
      const DifficultyLook& look = kDifficultyLooks[d];
      const float y = 330 - 150 * static_cast<float>(d);
      GameObject& b = makeRect(scene, &middle, name, {0, y}, {560, 124});
      b.AddComponent<Image>(look.bottom, roundedStyle(30, look.top, 8));
      b.AddComponent<Button>().addListener([menu](GameObject& g) {
        if (*menu) (*menu)->selectDifficulty(g);
      });
      oneLine(makeKeyLabel(scene, &b, "Text", name, {-60, 12}, {380, 60}, 42, palette::kText, true));
      makeLabel(scene, &b, "stars", look.stars, {-60, -30}, {380, 36}, 24, Color{1, 1, 1, 0.8f},
                TextAlign::MiddleCenter);
      makeLabel(scene, &b, "progress", "", {200, 0}, {140, 60}, 30, palette::kText, TextAlign::MiddleCenter, true);
    }

    // The top bar stays above the difficulty panel.
    GameObject& top = scene.create("topBar", &panel);
    makeRoundButton(scene, &top, "btnHome", "\xE2\x80\xB9", "", {-290, 560}, 92, bind(&LevelMenu::backMain));
    oneLine(makeKeyLabel(scene, &top, "txttitle", "levelTitle", {30, 560}, {520, 90}, 52, palette::kText, true));

    GameObject& mask = makeFadeMask(scene, &canvas, "Fade");
    LevelMenu& levels = canvas.AddComponent<LevelMenu>();
    levels.levelButton = levelButton;
    levels.enableLock = true;
    levels.mask = mask;
    levels.lockedHint = lockedHint;
    *menu = levels;
  });
}

}  // namespace scenes
