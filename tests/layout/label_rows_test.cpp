// Labels side by side keep a common size in every language: on the main menu, the game screen
// with its hint dialog, the level menu and the editor's buttons, each row of labels is drawn with the real fonts (as
// the SDL renderer draws them) and no label may be drawn under 70 % of the largest in its row or
// come within the theme's control gap of its neighbour. A long word gets two lines or more room
// rather than shrinking alone; the main menu's captions keep to one line (each language has a
// short word for them), and the Daily button's word stays a gap clear of the streak's badge.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui.h"
#include "scenes/ad_cards.h"
#include "scenes/scene_registry.h"
#include "screens/game/tip_panel.h"
#include "screens/menus/panel_main.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "support/harness.h"

namespace {

using engine::GameObject;
using engine::sdl::PlacedText;
using Quorvid_tarnfold::Localization;

constexpr float kSmallestShare = 0.7f;
// The least room between neighbouring words, and between a word and a badge beside it, in
// canvas units (the theme's gap between controls).
constexpr float kSmallestGap = 12.f;

// A label as the renderer draws it: its path, text, font pixel size and drawn box (y down).
struct Drawn {
  std::string path, text;
  int size = 0;
  SDL_Rect box{0, 0, 0, 0};
};

// A language (its place in content/lang/languages.txt) and a window width (a portrait window of
// the canvas's shape: the desktop size and a phone's).
using Shown = std::tuple<int, int>;

class LabelRowsTest : public testing::TestWithParam<Shown> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }

  LabelRowsTest()
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())),
        fonts(renderer.get(), engine::systemFonts()) {
    const int width = std::get<1>(GetParam());
    h.backend.setPixelSize(width, width * 16 / 9);
    scenes::registerAllScenes(h.world);
    Quorvid_tarnfold::GameManager::install(h.world);
  }

  void load(const char* scene) {
    h.world.loadSceneNow(scene);
    h.frames(2);
    ASSERT_TRUE(Localization::IsInstance());
    Localization::Instance()->SetLanguage(std::get<0>(GetParam()));
    h.seconds(1.5f);  // fades and slides come to rest
  }
  std::string language() {
    const auto& list = Localization::Instance()->languages;
    const auto id = static_cast<size_t>(std::get<0>(GetParam()));
    return (id < list.size() ? list[id].name : "?") + " at " + std::to_string(std::get<1>(GetParam())) + " px";
  }

  // An object by a path whose first name is found anywhere ("btnShop/Caption").
  GameObject* locate(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* first = h.find(path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->findChild(path.substr(slash + 1));
  }

  // The label at path (the object's own label, else its first one) as the renderer draws it.
  Drawn draw(const std::string& path) {
    Drawn d{path, "", 0, {}};
    GameObject* o = locate(path);
    if (!o || !o->activeInHierarchy()) {
      ADD_FAILURE() << language() << ": no active " << path;
      return d;
    }
    auto* t = o->GetComponent<engine::Text>();
    if (!t) t = o->GetComponentInChildren<engine::Text>();
    if (!t) {
      ADD_FAILURE() << language() << ": no label on " << path;
      return d;
    }
    engine::DrawList list;
    t->draw(list, false);
    if (list.commands.empty()) {
      ADD_FAILURE() << language() << ": " << path << " draws nothing";
      return d;
    }
    const engine::DrawCommand& c = list.commands.front();
    const float height = static_cast<float>(h.world.view().pixelHeight);
    const engine::Vec2 a = h.world.worldToScreen({c.rect.x, c.rect.y}, c.screenSpace);
    const engine::Vec2 b = h.world.worldToScreen({c.rect.right(), c.rect.top()}, c.screenSpace);
    const float ppu = (b.x - a.x) / std::max(c.rect.w, 1e-3f);
    const PlacedText placed = fonts.place(c, a.x, height - b.y, b.x, height - a.y, ppu);
    if (!placed.texture) {
      ADD_FAILURE() << language() << ": " << path << " is not drawn";
      return d;
    }
    d.text = c.text;
    d.size = placed.texture->drawnSize;
    d.box = placed.dst;
    // A text on one line: the words' own width inside the box, placed as the text is aligned
    // (the box of a wrapped text is as wide as its room).
    if (static_cast<float>(d.box.h) < 1.6f * static_cast<float>(d.size) && c.text.find('\n') == std::string::npos) {
      const int width = std::min(d.box.w, fonts.measure(c.text, d.size, c.bold));
      const int column = static_cast<int>(c.align) % 3;  // left, centre, right
      const int x = column == 0 ? d.box.x : column == 1 ? d.box.x + (d.box.w - width) / 2 : d.box.x + d.box.w - width;
      d.box.x = x;
      d.box.w = width;
    }
    return d;
  }

  // Window pixels per canvas unit.
  float pixelsPerUnit() {
    const engine::View v = h.world.view();
    return v.worldToScreen({1, 0}, true).x - v.worldToScreen({0, 0}, true).x;
  }

  // The object's rectangle as drawn (window pixels, y down).
  SDL_Rect boxOf(const std::string& path) {
    GameObject* o = locate(path);
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !o->activeInHierarchy()) {
      ADD_FAILURE() << language() << ": no active " << path;
      return {0, 0, 0, 0};
    }
    const engine::Rect r = rect->worldRect();
    const float height = static_cast<float>(h.world.view().pixelHeight);
    const engine::Vec2 a = h.world.worldToScreen({r.x, r.y}, true);
    const engine::Vec2 b = h.world.worldToScreen({r.right(), r.top()}, true);
    return {static_cast<int>(a.x), static_cast<int>(height - b.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
  }

  // A word keeps kSmallestGap clear of the badge on its right.
  void checkBadgeGap(const std::string& word, const std::string& badge) {
    const Drawn d = draw(word);
    const SDL_Rect b = boxOf(badge);
    const float gap = static_cast<float>(b.x - (d.box.x + d.box.w));
    EXPECT_GE(gap, kSmallestGap * pixelsPerUnit() - 0.5f)
        << language() << ": \"" << d.text << "\" ends " << gap << " px before " << badge;
  }

  // The label at path, on as many lines as its words take, stays inside its room's height.
  void checkInItsRoom(const std::string& path) {
    const Drawn d = draw(path);
    const SDL_Rect room = boxOf(path);
    EXPECT_GE(d.box.y, room.y - 1) << language() << ": \"" << d.text << "\" runs over the top of its room";
    EXPECT_LE(d.box.y + d.box.h, room.y + room.h + 1)
        << language() << ": \"" << d.text << "\" runs under the bottom of its room";
  }

  // Each caption on one line: a language with a shorter word uses it rather than wrapping.
  void checkOneLine(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      const Drawn d = draw(p);
      EXPECT_LT(static_cast<float>(d.box.h), 1.6f * static_cast<float>(d.size))
          << language() << ": \"" << d.text << "\" of " << p << " takes two lines";
    }
  }

  // Each label of a row, left to right: none under 70 % of the largest, none over the next
  // nor nearer it than kSmallestGap.
  void checkRow(const std::vector<std::string>& paths) {
    std::vector<Drawn> row;
    for (const std::string& p : paths) row.push_back(draw(p));
    std::sort(row.begin(), row.end(), [](const Drawn& a, const Drawn& b) { return a.box.x < b.box.x; });
    int largest = 0;
    for (const Drawn& d : row) largest = std::max(largest, d.size);
    std::ostringstream shown;
    for (const Drawn& d : row)
      shown << "\n  " << d.path << " \"" << d.text << "\": " << d.size << " px at x " << d.box.x << ".."
            << d.box.x + d.box.w << ", y " << d.box.y << ".." << d.box.y + d.box.h;
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_GE(static_cast<float>(row[i].size), kSmallestShare * static_cast<float>(largest))
          << language() << ": " << row[i].path << " is drawn far smaller than its row" << shown.str();
      if (i + 1 < row.size()) {
        const SDL_Rect& a = row[i].box;
        const SDL_Rect& b = row[i + 1].box;
        const float gap = kSmallestGap * pixelsPerUnit();
        const bool apart = static_cast<float>(a.x + a.w) + gap <= static_cast<float>(b.x) + 0.5f ||
                           a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << language() << ": " << row[i].path << " comes within " << gap << " px of "
                           << row[i + 1].path << shown.str();
      }
    }
  }

  testing_support::Harness h;
  engine::sdl::SurfacePtr surface;
  engine::sdl::RendererPtr renderer;
  engine::sdl::SdlText fonts;
};

TEST_P(LabelRowsTest, MainMenu) {
  load("MainMenu");
  // All four round buttons, as when both store addresses are set.
  const char* round[] = {"btnShop", "btnGC", "btnMore", "btnReview"};
  for (int i = 0; i < 4; ++i) {
    GameObject* b = locate(std::string("buttons/") + round[i]);
    ASSERT_NE(b, nullptr) << round[i];
    b->SetActive(true);
    const engine::Vec3 p = b->localPosition();
    b->setLocalPosition({(static_cast<float>(i) - 1.5f) * Quorvid_tarnfold::PanelMain::kRoundButtonStep, p.y, p.z});
  }
  h.frames();
  checkRow({"btnShop/Caption", "btnGC/Caption", "btnMore/Caption", "btnReview/Caption"});
  checkRow({"ToggleMusic/Caption", "ToggleSfx/Caption", "btnLanguage/Caption"});
  checkOneLine({"btnShop/Caption", "btnGC/Caption", "btnMore/Caption", "btnReview/Caption", "ToggleMusic/Caption",
                "ToggleSfx/Caption", "btnLanguage/Caption"});
  // The Daily button's word beside the streak's badge, as a player with a run sees it.
  GameObject* badge = locate("btnDaily/streakBadge");
  ASSERT_NE(badge, nullptr);
  badge->SetActive(true);
  if (GameObject* streak = badge->findChild("streak")) streak->GetComponent<engine::Text>()->text = "12";
  h.frames();
  checkBadgeGap("btnDaily/Text", "btnDaily/streakBadge");
}

TEST_P(LabelRowsTest, GameScreenAndHintDialog) {
  load("Game");
  checkRow({"btnMain/Text", "btnMenu/Text"});
  checkRow({"lb_moves", "btnUndo/Text"});
  checkRow({"all_game/btnRetry/Text", "all_game/btnTip/Text"});
  {
    // The bars in the column beside a wide window's board (16:10, where that column is least wide).
    SCOPED_TRACE("wide");
    const int width = std::get<1>(GetParam());
    h.backend.setPixelSize(width * 16 / 10, width);
    load("Game");
    checkRow({"btnMain/Text", "btnMenu/Text"});
    checkRow({"lb_moves", "btnUndo/Text"});
    checkRow({"all_game/btnRetry/Text", "all_game/btnTip/Text"});
    h.backend.setPixelSize(width, width * 16 / 9);
    load("Game");
  }
  GameObject* tip = h.find("TipPanel");
  ASSERT_NE(tip, nullptr);
  tip->GetComponent<Quorvid_tarnfold::TipPanel>()->showTipPanel();
  h.seconds(1.5f);
  checkRow({"TipPanel/bg/btnYes/Text", "TipPanel/bg/btnNo/Text"});
}

TEST_P(LabelRowsTest, GameScreensInstructionStaysOverTheMovesRow) {
  // In a tall window and in a wide one, where the screen's column beside the board is narrow.
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "tall");
    const int width = std::get<1>(GetParam());
    if (wide) h.backend.setPixelSize(width * 16 / 10, width);
    load("Game");
    checkInItsRoom("lb_ins");
  }
}

TEST_P(LabelRowsTest, LevelMenu) {
  load("LevelMenu");
  for (const char* d : {"btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert"})
    checkRow({std::string(d) + "/Text", std::string(d) + "/progress"});
  // Each difficulty's name beside continue, under its grid.
  for (const char* d : {"btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert"}) {
    SCOPED_TRACE(d);
    load("LevelMenu");
    GameObject* b = h.find(d);
    ASSERT_NE(b, nullptr);
    const engine::Vec3 p = b->position();
    h.click({p.x, p.y});
    h.seconds(1.5f);
    checkRow({"difficultyName", "confirm/Text"});
  }
}

TEST_P(LabelRowsTest, EditorButtons) {
  // The row of save, my levels and play, and the share button beside the level's line: their
  // words read as one set, in a tall window and in a wide one (the editor's other layout).
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "tall");
    const int width = std::get<1>(GetParam());
    if (wide) h.backend.setPixelSize(width * 16 / 9, width);
    load("Editor");
    checkRow({"btnSave/Text", "btnLevels/Text", "btnPlay/Text"});
    // On a row of its own: only its size is compared.
    checkRow({"btnShareCode/Text", "btnSave/Text"});
  }
}

TEST_P(LabelRowsTest, AdvertisementCardsTipFitsBetweenTheBadgeAndTheCountdown) {
  // Each tip, as the card shows it, on as many lines as its words take: they stay inside the
  // tip's room, which the round badge above and the countdown below keep clear of.
  load("MainMenu");
  for (int tip = 0; tip < 4; ++tip) {
    SCOPED_TRACE("tip " + std::to_string(tip));
    GameObject& card = scenes::buildAdCard(*h.world.activeScene(), engine::AdFormat::Rewarded, {}, tip);
    h.frames(1);
    checkInItsRoom("lbBody");
    const SDL_Rect room = boxOf("lbBody"), icon = boxOf("AdCard/card/icon"), countdown = boxOf("lbCountdown");
    EXPECT_LE(icon.y + icon.h, room.y + 1) << language() << ": the badge reaches into the tip's room";
    EXPECT_LE(room.y + room.h, countdown.y + 1) << language() << ": the countdown reaches into the tip's room";
    h.world.destroyImmediate(card);
  }
}

std::string shownName(const testing::TestParamInfo<Shown>& param) {
  static const char* const kNames[] = {"en", "de", "es", "fr", "pt_br", "ru", "it", "ja", "zh_cn", "ko", "tr", "pl"};
  return std::string(kNames[std::get<0>(param.param)]) + "_" + std::to_string(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LabelRowsTest,
                         testing::Combine(testing::Range(0, 12), testing::Values(720, 450)), shownName);

}  // namespace
