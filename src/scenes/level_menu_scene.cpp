// The level menu scene: a camera for when it stands alone, and the canvas carrying LevelMenu with
// the panel "all_level": the top bar (back, title), the grid of level buttons with the current
// difficulty and continue below it, the difficulty panel "middle" over the grid, and the fade.
#include "scenes/level_menu_scene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/difficulty.h"
#include "core/game_data.h"
#include "platform/backend.h"
#include "platform/layering.h"
#include "platform/layout.h"
#include "platform/ui.h"
#include "scenes/glyphs.h"
#include "scenes/menu_widgets.h"
#include "scenes/screen.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
#include "screens/menus/level_menu.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "platform/ui_tree.h"
#include "localization/localization_keys.h"
#include "localization/localization_setup.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::LevelMenu;

namespace {

// The inactive template of one level button: the number, a padlock and a solved tick.
LevelMenu::LevelButton makeLevelButton(Scene& scene, GameObject* grid, engine::Vec2 kButtonSize) {
  LevelMenu::LevelButton parts;
  GameObject& b = makeRect(scene, grid, "levelButton", {0, 0}, kButtonSize);
  parts.button = b;
  b.AddComponent<Image>(LevelMenu::kLocked, controlStyle(20, LevelMenu::kLocked, 5));
  b.AddComponent<Button>();
  // Bold and large enough to count as large text on a phone.
  parts.number = makeLabel(scene, &b, "Text", "1", {0, 0}, kButtonSize, 35, palette::kText, TextAlign::MiddleCenter, true);
  parts.lock = makePadlock(scene, &b, "lock", {0, 0}, 40, Color::hex(0xe4e8f2));
  // The tick sits on the corner, so solved reads without the colour.
  GameObject& tick = makeRect(scene, &b, "tick", {kButtonSize.x / 2 - 12, kButtonSize.y / 2 - 10}, {34, 34});
  parts.tick = tick;
  ShapeStyle badge;
  badge.ellipse = true;
  badge.borderWidth = 3;
  badge.border = Color::hex(0x1b7a3a);
  tick.AddComponent<Image>(Color{1, 1, 1, 1}, badge).raycastTarget = false;
  makeLabel(scene, &tick, "mark", glyph::kTick, {0, 0}, {34, 34}, 22, Color::hex(0x1b7a3a), TextAlign::MiddleCenter,
            true);
  tick.SetActive(false);
  // Heard as "Level 5, locked" or "Level 2, solved": the padlock and the tick are glyphs. Asked of
  // each copy the level grid makes of this button.
  b.AddComponent<engine::SpokenName>().say = [world = &scene.world()](const GameObject& button) {
    const GameObject* number = button.findChild("Text");
    const auto* label = number ? number->GetComponent<Text>() : nullptr;
    if (!label) return std::string();
    std::string said = Quorvid_tarnfold::fillPlaceholders(Quorvid_tarnfold::Localization::Get(*world, "lb_level"), {label->text});
    if (!label->enabled()) said += ", " + Quorvid_tarnfold::Localization::Get(*world, "speechLocked");
    if (const GameObject* mark = button.findChild("tick"); mark && mark->activeSelf())
      said += ", " + Quorvid_tarnfold::Localization::Get(*world, "speechSolvedLevel");
    return said;
  };
  // The stars of the best solve, under the number; LevelMenu shows them for a solved level with
  // a record.
  GameObject& stars = makeRect(scene, &b, "stars", {0, -24}, {kButtonSize.x, 24});
  parts.stars = stars;
  for (int i = 0; i < 3; ++i) {
    Text& star = makeLabel(scene, &stars, "star" + std::to_string(i + 1), glyph::kStar,
                           {static_cast<float>(i - 1) * 24.f, 0}, {24, 24}, 22, Color::hex(0xffd04d),
                           TextAlign::MiddleCenter, true);
    star.raycastTarget = false;
    parts.star[static_cast<size_t>(i)] = star;
  }
  stars.SetActive(false);
  b.SetActive(false);
  return parts;
}

// The grid of a difficulty's levels in a room: the number of columns that gives the largest
// buttons (from five, the grid of a tall screen, to ten, a wide one), their pitch and size.
struct GridPlan {
  int columns = LevelMenu::kColumns;
  Vec2 pitch{LevelMenu::kPitchX, LevelMenu::kPitchY}, button{108, 76};
};

GridPlan planGrid(const Frame& room, int count) {
  GridPlan best;
  float bestSide = 0;
  for (int columns = 5; columns <= 10; ++columns) {
    const int rows = (count + columns - 1) / columns;
    const Vec2 pitch{room.size.x / static_cast<float>(columns), room.size.y / static_cast<float>(rows)};
    const float side = std::min(pitch.x, pitch.y);
    if (side > bestSide + 0.5f) {
      bestSide = side;
      best = {columns, pitch, {std::min(pitch.x - 10, 160.f), std::min(pitch.y - 10, 112.f)}};
    }
  }
  return best;
}

// Each difficulty's name is a key of the language tables.
constexpr bool difficultyKeysAreListed() {
  for (const Quorvid_tarnfold::Difficulty& d : Quorvid_tarnfold::kDifficulties) {
    bool listed = false;
    for (std::string_view key : Quorvid_tarnfold::kLocalizationKeys) listed = listed || key == d.key;
    if (!listed) return false;
  }
  return true;
}
static_assert(difficultyKeysAreListed(), "a difficulty's key is missing from localization_keys.h");

// The stars of a difficulty's button, one a star.
std::string starsOf(const Quorvid_tarnfold::Difficulty& d) {
  std::string out;
  for (int i = 0; i < d.stars; ++i) out += "\xE2\x98\x85";
  return out;
}

// Where the level menu's parts stand in its frame: a wide screen has the grid on the left and
// the difficulty with continue on the right; a tall one has them under the grid.
struct LevelLayout {
  Frame body, gridRoom, hintAt, title, home;
  GridPlan plan;
  std::vector<Frame> bottomBar;
  std::vector<Frame> difficulties;  // in the difficulty panel's units
  Frame middle;
};

LevelLayout layOutLevels(const Frame& area) {
  LevelLayout l;
  // The bars keep clear of the screen's edges.
  const Frame safe = area.inset(20, 34);
  const bool wide = area.size.x > area.size.y * 1.15f;
  l.body = safe.inset(0, 104, 0, 0);
  const auto sides = l.body.row({0, 360}, 40);
  l.gridRoom = wide ? sides[0] : l.body.inset(0, 0, 0, 40 + 104 + 56);
  l.plan = planGrid(l.gridRoom, Quorvid_tarnfold::GameData::totalLevel[0]);
  // Below the grid (on a wide screen, in the right column): the difficulty's round button, its
  // name, and continue. The name has the room between them: long names ("Fortgeschritten")
  // shrink less beside continue's word.
  const Frame controls = wide ? sides[1].anchor(Anchor::Center, {360, 104 + 20 + 104 + 56})
                              : safe.inset(0, 0, 0, 40).bottomBand(104 + 56);
  l.hintAt = wide ? controls.bottomBand(56) : controls.topBand(40);
  l.bottomBar = wide ? std::vector<Frame>{controls.anchor(Anchor::TopLeft, {100, 104}),
                                          controls.topBand(104).inset(115, 0, 0, 0),
                                          controls.inset(0, 124, 0, 56).anchor(Anchor::Center, {300, 104})}
                     : controls.bottomBand(104).row({100, 250, 300}, 15);
  // The difficulty panel covers the grid until a difficulty is chosen: one button a
  // difficulty, top to bottom, as high as the room lets them be.
  l.middle = {{0, -60}, {area.size.x, area.size.y - 120}};
  constexpr int kDifficulties = static_cast<int>(LevelMenu::kDifficultyButtons.size());
  const float difficultyHeight = std::min(124.f, (l.body.size.y - (kDifficulties - 1) * 14) / kDifficulties);
  const float difficultyGap = std::min(26.f, difficultyHeight / 5);
  l.difficulties = l.body.relativeTo(l.middle)
                       .anchor(Anchor::Center, {560, kDifficulties * difficultyHeight + (kDifficulties - 1) * difficultyGap})
                       .column(kDifficulties, difficultyGap);
  // Home at the left end; the title in the room right of it, as clear of the right edge.
  const auto topBar = safe.inset(4, 0, 50, 0).topBand(92).row({92, 0}, 14);
  l.home = topBar[0];
  l.title = topBar[1].resized({topBar[1].size.x, 90});
  return l;
}

// Gives a level button (the template or a copy) another size: its number, tick and stars
// keep their places against its edges.
void sizeLevelButton(GameObject& b, Vec2 size) {
  if (auto* rect = b.GetComponent<RectTransform>()) rect->size = size;
  if (GameObject* number = b.findChild("Text"))
    if (auto* rect = number->GetComponent<RectTransform>()) rect->size = size;
  if (GameObject* tick = b.findChild("tick")) placeAt(*tick, {size.x / 2 - 12, size.y / 2 - 10});
  if (GameObject* stars = b.findChild("stars"))
    if (auto* rect = stars->GetComponent<RectTransform>()) rect->size = {size.x, 24};
}

}  // namespace

void registerLevelMenuScene(World& world) {
  world.registerScene("LevelMenu", [](Scene& scene) {
    Screen screen = makeScreen(scene, "LevelCanvas");
    GameObject& canvas = screen.canvas;
    const Frame area = screen.frame;
    const LevelLayout layout = layOutLevels(area);
    GameObject& panel = makeRect(scene, &canvas, "all_level", area.center, area.size);
    GameObject& background = makeBackground(scene, &panel, "Background");

    auto menu = std::make_shared<Ref<LevelMenu>>();
    auto bind = [menu](void (LevelMenu::*fn)()) {
      return [menu, fn](GameObject&) {
        if (*menu) ((**menu).*fn)();
      };
    };

    // The grid of the current difficulty, with its name and continue below it.
    GameObject& container = scene.create("mainContainer", &panel);
    GameObject& grid = scene.create("grid", &container);
    const LevelMenu::LevelButton levelButton = makeLevelButton(scene, &grid, layout.plan.button);
    // Says which level opens a locked one when it is pressed; empty otherwise.
    Text& lockedHint = oneLine(makeLabel(scene, &container, "lockedHint", "", {}, {100, 34}, 24,
                                         palette::kTextDim, TextAlign::MiddleCenter));
    GameObject& diff = makeIconButton(scene, &container, "btnDiff", glyph::kList, "", {{}, {100, 100}},
                                      bind(&LevelMenu::chooseDiff), {.shape = ButtonShape::Round})
                           .gameObject();
    speakAs(diff, "speechChooseDifficulty");
    Text& difficultyName = makeLabel(scene, &container, "difficultyName", "", {}, {100, 60}, 34,
              palette::kText, TextAlign::MiddleLeft, true);
    GameObject& confirm = makeIconButton(scene, &container, "confirm", glyph::kPlay, "continue", layout.bottomBar[2],
                                         bind(&LevelMenu::continueLevel), {.primary = true, .wordShare = 0.36f})
                              .gameObject();
    container.SetActive(false);

    GameObject& middle = makeRect(scene, &panel, "middle", layout.middle.center, layout.middle.size);
    middle.AddComponent<Image>(palette::kBackground, roundedStyle(0, palette::kBackgroundTop));
    std::array<LevelMenu::DifficultyButton, LevelMenu::kDifficultyButtons.size()> difficultyButtons;
    std::vector<Ref<GameObject>> difficultyObjects;
    for (size_t d = 0; d < LevelMenu::kDifficultyButtons.size() && d < layout.difficulties.size(); ++d) {
      const char* name = LevelMenu::kDifficultyButtons[d];
      const Quorvid_tarnfold::Difficulty& look = Quorvid_tarnfold::kDifficulties[d];
      GameObject& b = makeRect(scene, &middle, name, layout.difficulties[d].center, layout.difficulties[d].size);
      difficultyObjects.emplace_back(b);
      b.AddComponent<Image>(look.bottom, controlStyle(30, look.top, 8));
      b.AddComponent<Button>().addListener([menu](GameObject& g) {
        if (*menu) (*menu)->selectDifficulty(g);
      });
      difficultyButtons[d].label =
          oneLine(makeKeyLabel(scene, &b, "Text", name, {-60, 12}, {380, 60}, 42, palette::kText, true));
      makeLabel(scene, &b, "stars", starsOf(look), {-60, -30}, {380, 36}, 24, Color{1, 1, 1, 0.8f},
                TextAlign::MiddleCenter);
      difficultyButtons[d].progress = makeLabel(scene, &b, "progress", "", {200, 0}, {140, 60}, 30, palette::kText, TextAlign::MiddleCenter, true);
    }

    // The top bar stays above the difficulty panel.
    GameObject& top = scene.create("topBar", &panel);
    GameObject& home = makeIconButton(scene, &top, "btnHome", glyph::kBack, "", layout.home, bind(&LevelMenu::backMain),
                                      {.shape = ButtonShape::Round})
                           .gameObject();
    speakAs(home, "btnMain");
    Text& title = oneLine(makeKeyLabel(scene, &top, "txttitle", "levelTitle", {}, {100, 90}, 52,
                         palette::kText, true));

    GameObject& mask = makeFadeMask(scene, &canvas, "Fade");
    LevelMenu& levels = canvas.AddComponent<LevelMenu>();

    // Every part that depends on the screen's frame is placed here, at the build and again
    // when the window changes.
    followWindow(screen, [panel = Ref<GameObject>(panel), background = Ref<GameObject>(background),
                          grid = Ref<GameObject>(grid), hint = Ref<GameObject>(lockedHint.gameObject()),
                          diff = Ref<GameObject>(diff), name = Ref<GameObject>(difficultyName.gameObject()),
                          confirm = Ref<GameObject>(confirm), middle = Ref<GameObject>(middle), difficultyObjects,
                          home = Ref<GameObject>(home), title = Ref<GameObject>(title.gameObject()),
                          levels = Ref<LevelMenu>(levels)](const Frame& frame) {
      const LevelLayout l = layOutLevels(frame);
      place(*panel, {{panel->localPosition().x, frame.center.y}, frame.size});
      place(*background, {{}, frame.size});
      placeAt(*grid, l.gridRoom.center);
      place(*hint, l.hintAt.resized({l.hintAt.size.x, 34}));
      placeAt(*diff, l.bottomBar[0].center);
      place(*name, l.bottomBar[1].resized({l.bottomBar[1].size.x, 60}));
      placeIconButton(*confirm, l.bottomBar[2]);
      // The difficulty panel stands over the grid, or a screen's height below while the grid shows.
      const bool lowered = middle->localPosition().y < l.middle.center.y - 1;
      place(*middle, l.middle.moved({0, lowered ? -frame.size.y : 0.f}));
      for (size_t d = 0; d < difficultyObjects.size() && d < l.difficulties.size(); ++d)
        place(*difficultyObjects[d], l.difficulties[d]);
      placeAt(*home, l.home.center);
      place(*title, l.title);
      if (!levels) return;
      levels->columns = l.plan.columns;
      levels->pitch = l.plan.pitch;
      levels->relayOutGrid([&](GameObject& b) { sizeLevelButton(b, l.plan.button); });
      levels->followCanvas(frame.size);
    });
    levels.all_level = panel;
    levels.levelButton = levelButton;
    levels.mainContainer = container;
    levels.difficultPanel = middle;
    levels.title = title;
    levels.difficultyName = difficultyName;
    levels.difficultyButtons = difficultyButtons;
    levels.enableLock = true;
    levels.mask = mask;
    levels.lockedHint = lockedHint;
    levels.columns = layout.plan.columns;
    levels.pitch = layout.plan.pitch;
    *menu = levels;
  });
}

}  // namespace scenes
