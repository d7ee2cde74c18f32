// The daily puzzle's screen: a top bar (back, title), the chosen day's card (date, result,
// streak, Play), the row of day tiles and the day's board. In a tall frame one column; in a wide
// one the board stands right of the rest.
#include "scenes/daily_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/layout.h"
#include "platform/ui.h"
#include "scenes/glyphs.h"
#include "scenes/menu_widgets.h"
#include "scenes/screen.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
#include "screens/menus/daily_screen.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::DailyScreen;

namespace {

struct DailyLayout {
  Frame back, title, date, result, streak, play, tiles, status, rows;
};

constexpr float kTileGap = 8;
constexpr float kRowHeight = 56, kRowGap = 6;

DailyLayout layOutDaily(const Frame& area) {
  DailyLayout l;
  const Frame safe = area.inset(20, 24);
  const bool wide = area.size.x > area.size.y * 1.15f;
  const auto halves = safe.row(2, 40);
  // The top bar, the card and the tiles; the board under them or beside them.
  const Frame main = wide ? halves[0] : safe;
  const auto parts = main.column({100, 272, 100, 0}, 24);
  const auto bar = parts[0].row({240, 0}, 20);
  l.back = bar[0].resized({240, 88});
  l.title = bar[1];
  const auto card = parts[1].column({56, 44, 44, 104}, 8);
  l.date = card[0];
  l.result = card[1];
  l.streak = card[2];
  l.play = card[3].resized({std::min(360.f, card[3].size.x), 104});
  l.tiles = parts[2];
  const Frame board = wide ? halves[1].inset(0, 124, 0, 0) : parts[3];
  const auto boardParts = board.column({56, 0}, 8);
  l.status = boardParts[0];
  l.rows = boardParts[1].resized({std::min(640.f, boardParts[1].size.x), boardParts[1].size.y});
  return l;
}

}  // namespace

void registerDailyScene(World& world) {
  world.registerScene(kDailySceneName, [](Scene& scene) {
    Screen screen = makeScreen(scene, "DailyCanvas");
    GameObject& canvas = screen.canvas;
    // Built here once; placed from the frame in the place step below.
    GameObject& panel = makeRect(scene, &canvas, "all_daily", {}, screen.frame.size);
    GameObject& background = makeBackground(scene, &panel, "Background");
    auto daily = std::make_shared<Ref<DailyScreen>>();

    GameObject& back = makeIconButton(scene, &panel, "btnBack", glyph::kBack, "btnMain", {{}, {240, 88}},
                                      [daily](GameObject&) {
                                        if (*daily) (*daily)->back();
                                      })
                           .gameObject();
    Text& title = oneLine(makeKeyLabel(scene, &panel, "title", "dailyTitle", {}, {100, 100}, 56, palette::kText, true));

    DailyScreen::View view;
    view.date = oneLine(makeLabel(scene, &panel, "dailyDate", "", {}, {100, 56}, 40, palette::kText,
                                  TextAlign::MiddleCenter, true));
    view.result = oneLine(makeLabel(scene, &panel, "dailyResult", "", {}, {100, 44}, 30, palette::kTextDim));
    view.streak = oneLine(makeLabel(scene, &panel, "dailyStreak", "", {}, {100, 44}, 30, palette::kNotice,
                                    TextAlign::MiddleCenter, true));
    GameObject& play = makeIconButton(scene, &panel, "btnDailyPlay", glyph::kPlay, "dailyPlay", {{}, {360, 104}},
                                      [daily](GameObject&) {
                                        if (*daily) (*daily)->play();
                                      },
                                      {.primary = true})
                           .gameObject();

    for (int i = 0; i < DailyScreen::kDays; ++i) {
      Button& b = makeButtonFace(scene, &panel, "day" + std::to_string(i), {}, {100, 100});
      b.addListener([daily, i] {
        if (*daily) (*daily)->choose(i);
      });
      auto& t = view.days[static_cast<size_t>(i)];
      t.button = b;
      t.number = makeLabel(scene, &b.gameObject(), "number", "", {}, {100, 50}, 36, palette::kText,
                           TextAlign::MiddleCenter, true);
      t.mark = makeLabel(scene, &b.gameObject(), "mark", "", {}, {100, 36}, 26, palette::kGood,
                         TextAlign::MiddleCenter, true);
    }

    view.status = makeLabel(scene, &panel, "dailyBoardStatus", "", {}, {100, 56}, 30, palette::kTextDim,
                            TextAlign::MiddleCenter, true);
    for (size_t i = 0; i < view.rows.size(); ++i) {
      GameObject& row = makeRect(scene, &panel, "row" + std::to_string(i), {}, {100, kRowHeight});
      Image& face = row.AddComponent<Image>(palette::kPanel, roundedStyle(14, palette::kPanel));
      face.raycastTarget = false;
      auto& r = view.rows[i];
      r.row = row;
      r.face = face;
      r.rank = makeLabel(scene, &row, "rank", "", {}, {70, kRowHeight}, 28, palette::kTextDim,
                         TextAlign::MiddleCenter, true);
      r.name = oneLine(makeLabel(scene, &row, "name", "", {}, {100, kRowHeight}, 28, palette::kText,
                                 TextAlign::MiddleLeft));
      r.moves = oneLine(makeLabel(scene, &row, "moves", "", {}, {100, kRowHeight}, 28, palette::kText,
                                  TextAlign::MiddleRight));
      row.SetActive(false);
    }

    GameObject& mask = makeFadeMask(scene, &canvas, "Fade");

    // Every part that depends on the screen's frame is placed here, at the build and again when
    // the window changes.
    followWindow(screen, [panel = Ref<GameObject>(panel), background = Ref<GameObject>(background),
                          back = Ref<GameObject>(back), title = Ref<GameObject>(title.gameObject()),
                          play = Ref<GameObject>(play), mask = Ref<GameObject>(mask), view](const Frame& area) {
      const DailyLayout l = layOutDaily(area);
      place(*panel, {{panel->localPosition().x, area.center.y}, area.size});
      place(*background, {{}, area.size});
      place(*mask, {{}, area.size});
      placeAt(*back, l.back.center);
      place(*title, l.title);
      if (view.date) place(view.date->gameObject(), l.date);
      if (view.result) place(view.result->gameObject(), l.result);
      if (view.streak) place(view.streak->gameObject(), l.streak);
      placeAt(*play, l.play.center);

      // The tiles: square, as large as seven fit side by side, about the middle.
      const float tile = std::min(100.f, (l.tiles.size.x - kTileGap * (DailyScreen::kDays - 1)) / DailyScreen::kDays);
      const Frame tileRow = l.tiles.resized({tile * DailyScreen::kDays + kTileGap * (DailyScreen::kDays - 1), tile});
      const auto tiles = tileRow.row(DailyScreen::kDays, kTileGap);
      for (size_t i = 0; i < tiles.size(); ++i) {
        const auto& t = view.days[i];
        if (Button* b = t.button.get()) {
          place(b->gameObject(), tiles[i]);
          if (Image* face = b->gameObject().GetComponent<Image>()) face->shape.cornerRadius = tile * 0.5f;
        }
        if (Text* number = t.number.get()) {
          place(number->gameObject(), {{0, tile * 0.14f}, {tile, tile * 0.5f}});
          number->fontSize = tile * 0.36f;
        }
        if (Text* mark = t.mark.get()) place(mark->gameObject(), {{0, -tile * 0.26f}, {tile, tile * 0.36f}});
      }

      if (view.status) place(view.status->gameObject(), l.status);
      const float rowWidth = l.rows.size.x;
      const float rank = 70, moves = std::min(200.f, rowWidth * 0.3f);
      const float nameWidth = rowWidth - rank - moves - 40;
      for (size_t i = 0; i < view.rows.size(); ++i) {
        const auto& r = view.rows[i];
        GameObject* row = r.row.get();
        if (!row) continue;
        const float y = l.rows.top() - kRowHeight / 2 - static_cast<float>(i) * (kRowHeight + kRowGap);
        place(*row, {{l.rows.center.x, y}, {rowWidth, kRowHeight}});
        if (r.rank) placeAt(r.rank->gameObject(), {-rowWidth / 2 + 10 + rank / 2, 0});
        if (r.name) place(r.name->gameObject(), {{-rowWidth / 2 + 20 + rank + nameWidth / 2, 0}, {nameWidth, kRowHeight}});
        if (r.moves) place(r.moves->gameObject(), {{rowWidth / 2 - 10 - moves / 2, 0}, {moves, kRowHeight}});
      }
    });

    DailyScreen& screenComponent = panel.AddComponent<DailyScreen>();
    screenComponent.view = view;
    screenComponent.mask = mask;
    screenComponent.look = {palette::kAction, palette::kActionTop, palette::kButton, palette::kButtonTop,
                            palette::kPanel, palette::kButtonTop, palette::kGood, palette::kTextDim,
                            palette::kTextDim, palette::kNotice};
    *daily = screenComponent;
  });
}

}  // namespace scenes
