// Every screen laid out in windows of every shape, from a small phone to a desktop: each control
// the player can press lies inside the window, no two of them overlap, each is at least 44 px on
// its shorter side, no text is drawn under 12 px, and the board's cells are at least as large as
// in a portrait window of the same height. The smallest window (320 × 480) is only held to the
// first two: below a 360 × 640 phone the game does not promise finger-sized controls. Every
// shape drawn lies wholly inside the window (cards and dialogs in each state they show, markers,
// decorations), the game screen's dots rest clear of controls, labels and the board, every
// text stands out from what it is drawn on, and no character of any text, in any listed
// language, is drawn as the font's missing-glyph box.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/hierarchy_walk.h"
#include "platform/press_reach.h"
#include "platform/line_break.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_text.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/offline_advertising.h"
#include "platform/services/score_book.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scenes/ad_cards.h"
#include "editor/level_editor.h"
#include "editor/level_library.h"
#include "scenes/editor_scene.h"
#include "scenes/leaderboard_panel.h"
#include "scenes/scene_registry.h"
#include "screens/game/main_script.h"
#include "game/advertising_setup.h"
#include "game/ads_config.h"
#include "game/game_manager.h"
#include "game/online_leaderboard.h"
#include "localization/localization.h"
#include "localization/localization_setup.h"
#include "screens/game/shared_level.h"
#include "support/fake_http.h"
#include "support/harness.h"

namespace {

using engine::GameObject;
using engine::PixelRect;

struct WindowSize {
  int width, height;
};

constexpr WindowSize kSizes[] = {{320, 480},  {360, 640},   {393, 851},  {851, 393},
                                 {820, 1180}, {1180, 820}, {1280, 800}, {1920, 1080}};

constexpr float kSmallestControl = 44.f;
constexpr float kSmallestText = 12.f;

// Screens whose layout does not yet meet every check at every size: their findings are printed
// but do not fail. A screen leaves this list when it is laid out from its frame.
const std::set<std::string> kKnownOpen = {};

// The whole program in a headless window of one size, with the game's own advertisement cards
// and the local leaderboard's panel.
class Program {
 public:
  explicit Program(WindowSize size) {
    h.backend.setPixelSize(size.width, size.height);
    auto& ads = h.world.services().emplaceAdvertising<engine::OfflineAdvertising>();
    const Quorvid_tarnfold::AdsConfig config = Quorvid_tarnfold::loadAdsConfig(h.world.resources());
    Quorvid_tarnfold::configureOfflineAds(ads, config);
    scenes::installAdCards(h.world, ads);
    board.setPresenter(scenes::leaderboardPresenter());
    Quorvid_tarnfold::GameManager::install(h.world);
    Quorvid_tarnfold::installAdvertising(h.world, config);
    scenes::registerAllScenes(h.world);
    h.world.loadSceneNow(scenes::kStartScene);
    h.seconds(1.5f);
    advertising = &ads;
    interstitial = config.interstitialPlacement;
    rewarded = config.rewardedPlacement;
  }

  GameObject& object(const std::string& name) { return h.object(name); }
  void click(const std::string& name, float settle = 1.2f) { h.clickNamed(name, settle); }
  Quorvid_tarnfold::MainScript& gameScreen() {
    return *object("all_game").parent()->GetComponent<Quorvid_tarnfold::MainScript>();
  }

  testing_support::Harness h;
  engine::LocalLeaderboard& board = h.world.services().emplaceLeaderboard<engine::LocalLeaderboard>(
      engine::ScoreBook::open(":memory:"), [] { return std::int64_t{1'700'000'000}; });
  engine::OfflineAdvertising* advertising = nullptr;
  std::string interstitial, rewarded;
};

void toEditor(Program& p) {
  p.h.world.loadSceneNow(scenes::kEditorSceneName);
  p.h.seconds(1.2f);
}

// Drags a palette piece so that its lower-left corner comes to a cell of the editor's board.
void dropPiece(Program& p, int kind, int x, int y) {
  const engine::Vec3 from = p.object("blocks" + std::to_string(kind)).position();
  auto* editor = p.object("Canvas").GetComponent<Quorvid_tarnfold::LevelEditor>();
  const engine::Vec3 board = p.object("editorBoard").position();
  const float cell = editor->frameWidth / static_cast<float>(editor->gridSizeX);
  const engine::Vec2 to{board.x + cell * static_cast<float>(x) + 10, board.y + cell * static_cast<float>(y) + 10};
  p.h.press({from.x + 10, from.y + 10});
  p.h.dragTo({(from.x + 10 + to.x) / 2, (from.y + 10 + to.y) / 2});
  p.h.dragTo(to);
  p.h.release(to);
  p.h.frames(2);
}

// The editor with a level of the key block and an upright three-cell block on a 6 × 6 board.
void toEditedLevel(Program& p) {
  toEditor(p);
  p.click("btnPlus");
  dropPiece(p, 1, 0, 2);
  dropPiece(p, 5, 3, 0);
}

void toPlayTest(Program& p) {
  toEditedLevel(p);
  p.click("btnPlay", 1.5f);
}

// The saved levels with one level saved, in a data folder of this test's own.
void toSavedLevels(Program& p) {
  // Named by the test and its window size: ctest runs the sizes at once, each in a process of its own.
  static int folders = 0;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->name()) + "_" + std::to_string(++folders);
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("screen_shapes_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  p.h.world.single<Quorvid_tarnfold::EditorDataFolder>().path = folder.string();
  toEditedLevel(p);
  p.click("btnSave");
  p.click("btnLevels");
}

void toGame(Program& p) {
  p.click("btnStart");
  p.click("btneasy");
  p.click("level1", 2.5f);
}

// The leaderboard panel with a server that does not answer, opened over a board in play: every
// tab, the name field, and the device's list under the offline note.
void toOnlineBoard(Program& p) {
  engine::World& world = p.h.world;
  world.services().emplaceHttp<testing_support::FakeHttpClient>();
  auto local = std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"));
  world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
      world, "http://127.0.0.1:9", std::move(local), Quorvid_tarnfold::SolveQueue::open(":memory:"));
  toGame(p);
  scenes::openLeaderboardPanel(world, scenes::summarizeLeaderboard(Quorvid_tarnfold::GameData::getInstance(), {}),
                               Quorvid_tarnfold::currentLevelCode(world));
  p.h.frames(3);
}

// Each screen and how a player reaches it from the main menu.
struct ScreenCase {
  const char* name;
  const char* shows;  // an object the screen shows once reached
  std::function<void(Program&)> reach;
  bool board = false;  // the game's board shows: its cells are measured
  // The controls a player must be able to press there. A control laid out wholly off the
  // window is in no UI tree, so it is named here to be missed.
  std::vector<std::string> controls = {};
};

const ScreenCase kScreens[] = {
    {"main menu", "btnStart", [](Program&) {}, false,
     {"btnStart", "btnDaily", "btnShop", "btnGC", "ToggleMusic", "ToggleSfx", "btnLanguage", "btnEditor"}},
    {"hints shop", "PanelBuyCoin", [](Program& p) { p.click("btnShop"); }},
    {"leaderboard", "PanelLeaderboard", [](Program& p) { p.click("btnGC"); }},
    {"online leaderboard", "boardOffline", toOnlineBoard, false,
     {"tabEveryone", "tabLevel", "tabDaily", "tabDevice", "nameField", "btnRename", "btnCloseBoard"}},
    {"difficulty list", "btnexpert", [](Program& p) { p.click("btnStart"); }, false,
     {"btnHome", "btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert"}},
    {"level grid", "level50",
     [](Program& p) {
       p.click("btnStart");
       p.click("btneasy");
     },
     false,
     {"btnHome", "level1", "level5", "level46", "level50", "btnDiff", "confirm"}},
    {"game", "gameBoard", toGame, true, {"btnMain", "btnBoard", "btnMenu", "btnRetry", "btnTip"}},
    {"hint dialog", "btnYes",
     [](Program& p) {
       toGame(p);
       p.click("btnTip");
     },
     true,
     {"btnYes", "btnNo", "btnTipShop"}},
    {"hint dialog without hints", "btnYes",
     [](Program& p) {
       Quorvid_tarnfold::GameData::getInstance().tipRemain = 0;
       toGame(p);
       p.click("btnTip");
     },
     true,
     {"btnYes", "btnNo", "btnTipShop"}},
    {"level complete", "btnRetry",
     [](Program& p) {
       toGame(p);
       if (auto& win = p.gameScreen().panelWin) win->SetActive(true);
       p.h.seconds(1.5f);
     },
     true,
     {"btnRetry", "btnShare"}},
    {"daily", "dailyBoardStatus", [](Program& p) { p.click("btnDaily", 2.5f); }, false,
     {"btnBack", "btnDailyPlay", "day0", "day3", "day6"}},
    // The advertisement cards in each state they show: counting down, then with their button.
    {"advertisement", "AdCard",
     [](Program& p) {
       p.advertising->show(p.interstitial, {});
       p.h.seconds(3);
     },
     false, {"btnAdClose"}},
    {"advertisement counting", "lbCountdown",
     [](Program& p) {
       p.advertising->show(p.interstitial, {});
       p.h.seconds(0.5f);
     }},
    {"free hints counting", "btnSkip",
     [](Program& p) {
       p.advertising->show(p.rewarded, {});
       p.h.seconds(1);
     },
     false, {"btnSkip"}},
    {"free hints ready", "btnCollect",
     [](Program& p) {
       p.advertising->show(p.rewarded, {});
       p.h.seconds(7);
     },
     false, {"btnCollect"}},
    // The hints shop opened from the hint dialog, over the board.
    {"hints shop over the game", "PanelBuyCoin",
     [](Program& p) {
       toGame(p);
       p.click("btnTip");
       p.click("btnTipShop", 1.5f);
     }},
    {"editor", "palette", toEditor, false,
     {"btnBack", "btnMinus", "btnPlus", "JsonField", "btnShareCode", "btnSave", "btnLevels", "btnPlay", "blocks1",
      "blocks2", "blocks3", "blocks4", "blocks5"}},
    // The test board's blocks are controls of their own here: the level has two.
    {"editor play-test", "testBoard", toPlayTest, false, {"btnBack", "btnSolve", "btnPlay", "1", "5"}},
    {"saved levels", "libraryCard", toSavedLevels, false,
     {"btnLoad0", "btnDelete0", "btnPrevPage", "btnNextPage", "btnCloseLibrary"}},
};

std::string describe(const engine::UiNode& n) {
  std::ostringstream s;
  s << n.path << " [" << n.rect.x << "," << n.rect.y << " " << n.rect.w << "x" << n.rect.h << "]";
  return s.str();
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  // A shared edge (or a pixel of rounding) is not an overlap.
  const int dx = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const int dy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return dx > 1 && dy > 1;
}

bool inside(const PixelRect& r, int width, int height) {
  return r.x >= -1 && r.y >= -1 && r.x + r.w <= width + 1 && r.y + r.h <= height + 1;
}

// Window pixels per world unit, on the canvas (screen space) or through the camera.
float pixelsPerUnit(const engine::World& world, bool screenSpace) {
  const engine::View v = world.view();
  return v.worldToScreen({1, 0}, screenSpace).x - v.worldToScreen({0, 0}, screenSpace).x;
}

struct Caption {
  std::string owner;  // the control it names
  PixelRect rect;     // its room in window pixels
};

// The captions of the round controls shown, with their rooms in window pixels.
std::vector<Caption> shownCaptions(const engine::World& world) {
  std::vector<Caption> out;
  const engine::View v = world.view();
  engine::forEachActive(world.loadedScenes(), [&](GameObject& o, const engine::SubtreeState& state) {
    const auto* text = o.GetComponent<engine::Text>();
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (o.name() != "Caption" || !text || !text->enabled() || !rect || state.alpha <= 0.05f || text->text.empty())
      return;
    const engine::Rect r = rect->worldRect();
    const engine::Vec2 a = v.worldToScreen({r.x, r.y}, state.screenSpace);
    const engine::Vec2 b = v.worldToScreen({r.x + r.w, r.y + r.h}, state.screenSpace);
    const int x = static_cast<int>(std::min(a.x, b.x)), y = static_cast<int>(std::min(a.y, b.y));
    out.push_back({o.parent() ? o.parent()->name() : o.name(),
                   {x, y, static_cast<int>(std::fabs(b.x - a.x)), static_cast<int>(std::fabs(b.y - a.y))}});
  });
  return out;
}

// The shapes of the last frame that the window's edge cuts, each named by its pixel rectangle
// (x, y from the top left) and colour.
std::vector<std::string> cutShapes(engine::World& world, int width, int height) {
  std::vector<std::string> out;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (const auto& c : world.lastDrawList().commands) {
    if (c.kind != engine::DrawKind::Shape || c.color.a <= 0.05f) continue;
    const engine::Vec2 a = world.worldToScreen({c.rect.x, c.rect.y}, c.screenSpace);
    const engine::Vec2 b = world.worldToScreen({c.rect.right(), c.rect.top()}, c.screenSpace);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    const bool covers = left <= 1 && bottom <= 1 && right >= w - 1 && top >= h - 1;
    const bool outside = right <= 1 || left >= w - 1 || top <= 1 || bottom >= h - 1;
    const bool inside = left >= -1 && bottom >= -1 && right <= w + 1 && top <= h + 1;
    if (covers || outside || inside) continue;
    std::ostringstream s;
    s << "[" << int(left) << "," << int(h - top) << " " << int(right - left) << "x" << int(top - bottom) << "] rgba("
      << c.color.r << "," << c.color.g << "," << c.color.b << "," << c.color.a << ")";
    out.push_back(s.str());
  }
  return out;
}

// What the screen shown in p breaks of the checks; full: the finger and text sizes too.
std::vector<std::string> findings(Program& p, const ScreenCase& screen, bool full) {
  std::vector<std::string> out;
  const engine::UiSnapshot snap = engine::captureUiTree(p.h.world);
  for (const std::string& name : screen.controls)
    if (std::none_of(snap.nodes.begin(), snap.nodes.end(),
                     [&](const engine::UiNode& n) { return n.name == name && n.interactable; }))
      out.push_back("not to be pressed on screen: " + name);
  std::vector<const engine::UiNode*> controls;
  for (const auto& n : snap.nodes) {
    const bool control = n.kind == "button" || n.kind == "toggle" || n.kind == "input";
    if (!n.interactable || !(control || n.kind == "block")) continue;
    if (!inside(n.rect, snap.windowWidth, snap.windowHeight)) out.push_back("outside the window: " + describe(n));
    if (full && std::min(n.rect.w, n.rect.h) < kSmallestControl)
      out.push_back("under " + std::to_string(int(kSmallestControl)) + " px: " + describe(n));
    // Blocks lie edge to edge on their board; the board's cells are measured instead.
    if (control) controls.push_back(&n);
  }
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (overlap(controls[i]->rect, controls[j]->rect))
        out.push_back("overlapping: " + describe(*controls[i]) + " and " + describe(*controls[j]));
  // Every shape drawn (cards, dialogs, badges, markers, decorations) lies wholly inside the
  // window or wholly outside it (a panel waiting beside the view): one the window's edge cuts
  // shows only in part. Shades and backgrounds cover the whole window and are left out.
  for (const std::string& cut : cutShapes(p.h.world, snap.windowWidth, snap.windowHeight))
    out.push_back("cut by the window's edge: " + cut);
  // The captions under round controls: a caption's room is where its words may run, so two
  // rooms that meet let the words of a long language touch.
  const std::vector<Caption> captions = shownCaptions(p.h.world);
  for (size_t i = 0; i < captions.size(); ++i)
    for (size_t j = i + 1; j < captions.size(); ++j)
      if (overlap(captions[i].rect, captions[j].rect))
        out.push_back("caption rooms meeting: " + captions[i].owner + " and " + captions[j].owner);
  if (full) {
    const float screenUnit = pixelsPerUnit(p.h.world, true), worldUnit = pixelsPerUnit(p.h.world, false);
    for (const auto& c : p.h.world.lastDrawList().commands) {
      if (c.kind != engine::DrawKind::Text || c.text.empty() || c.color.a <= 0.05f) continue;
      const float px = c.fontSize * (c.screenSpace ? screenUnit : worldUnit);
      const engine::Vec2 at = p.h.world.worldToScreen(c.rect.center(), c.screenSpace);
      const bool shown = at.x >= 0 && at.y >= 0 && at.x <= static_cast<float>(snap.windowWidth) &&
                         at.y <= static_cast<float>(snap.windowHeight);
      if (shown && px < kSmallestText - 0.01f)
        out.push_back("text of " + std::to_string(px) + " px: \"" + c.text + "\"");
    }
  }
  return out;
}

// The leaderboard panel without a server: the device's list keeps its total and its best scores
// in every window, a low one included (its title and close button stand beside the list there).
TEST(LeaderboardPanel, TheDevicesListKeepsItsTotalAndBestScoresInEveryWindow) {
  for (const WindowSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Program p(size);
    p.click("btnGC");
    ASSERT_NE(p.h.find("PanelLeaderboard"), nullptr);
    for (const char* part : {"row4", "rowTotal", "bestTitle", "bestNone"})
      EXPECT_NE(p.h.find(part), nullptr) << part << " is not shown";
  }
}

// The side of a board cell in window pixels, in the game screen shown in p.
float cellPixels(Program& p) {
  return Quorvid_tarnfold::GameData::getInstance().tileWidth * pixelsPerUnit(p.h.world, false);
}

using Shape = std::tuple<int, int>;  // a screen of kScreens, a size of kSizes

class ScreenShapes : public testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, EveryControlIsInsideApartAndLargeEnough) {
  const ScreenCase& screen = kScreens[std::get<0>(GetParam())];
  const WindowSize size = kSizes[std::get<1>(GetParam())];
  const bool full = size.width >= 360 && size.height >= 360 && size.width * size.height >= 360 * 640;
  Program p(size);
  ASSERT_NO_THROW(screen.reach(p));
  ASSERT_NE(p.h.find(screen.shows), nullptr) << screen.name << " is not shown";
  std::vector<std::string> found = findings(p, screen, full);
  // A window narrower than the portrait reference of its height has less room, not more.
  if (screen.board && full && size.width * 16 >= size.height * 9) {
    // A portrait window of the same height: the board of another shape is no smaller.
    const float cell = cellPixels(p);
    Program portrait({size.height * 9 / 16, size.height});
    ASSERT_NO_THROW(screen.reach(portrait));
    const float portraitCell = cellPixels(portrait);
    if (cell + 0.5f < portraitCell)
      found.push_back("board cells of " + std::to_string(cell) + " px, under the portrait's " +
                      std::to_string(portraitCell));
  }
  std::ostringstream report;
  for (const auto& f : found) report << "\n  " << f;
  if (kKnownOpen.count(screen.name)) {
    if (!found.empty())
      std::cout << "[ known open ] " << screen.name << " at " << size.width << "x" << size.height << ":"
                << report.str() << "\n";
    return;
  }
  EXPECT_TRUE(found.empty()) << screen.name << " at " << size.width << "x" << size.height << ":" << report.str();
}

std::string sizeName(const WindowSize& s);
std::string caseName(int screen);

// The game screen's soft dots rest in its free room: never over a control, a label, a block or
// the board's rim, and wholly inside the window, in every window and after it changes shape.
std::vector<std::string> dotsOverContent(Program& p) {
  std::vector<std::string> out;
  engine::World& world = p.h.world;
  const engine::UiSnapshot snap = engine::captureUiTree(world);
  const engine::View v = world.view();
  auto pixels = [&](const GameObject& o, bool screenSpace) -> std::optional<PixelRect> {
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::Rect r = rect->worldRect();
    const engine::Vec2 a = v.worldToScreen({r.x, r.y}, screenSpace);
    const engine::Vec2 b = v.worldToScreen({r.x + r.w, r.y + r.h}, screenSpace);
    // The UI tree's rectangles: y from the top.
    const float h = static_cast<float>(snap.windowHeight);
    return PixelRect{static_cast<int>(std::min(a.x, b.x)), static_cast<int>(h - std::max(a.y, b.y)),
                     static_cast<int>(std::fabs(b.x - a.x)), static_cast<int>(std::fabs(b.y - a.y))};
  };
  std::vector<std::pair<std::string, PixelRect>> dots, content;
  engine::forEachActive(world.loadedScenes(), [&](GameObject& o, const engine::SubtreeState& state) {
    if (o.name() == "dot" && o.parent() && o.parent()->name() == "particle") {
      if (auto r = pixels(o, state.screenSpace)) dots.emplace_back("dot", *r);
    } else if (o.name() == "boardRim") {
      if (auto r = pixels(o, state.screenSpace)) content.emplace_back("the board's rim", *r);
    }
  });
  for (const auto& n : snap.nodes)
    if (n.kind != "label" || !n.text.empty()) content.emplace_back(n.path, n.rect);
  if (dots.empty()) out.push_back("no dot shown");
  for (const auto& [name, dot] : dots) {
    const std::string at = "[" + std::to_string(dot.x) + "," + std::to_string(dot.y) + " " + std::to_string(dot.w) + "x" +
                           std::to_string(dot.h) + "]";
    if (!inside(dot, snap.windowWidth, snap.windowHeight)) out.push_back("a dot outside the window at " + at);
    for (const auto& [what, r] : content)
      if (overlap(dot, r)) out.push_back("a dot at " + at + " over " + what);
  }
  return out;
}

class GameScreenDots : public testing::TestWithParam<int> {};

TEST_P(GameScreenDots, RestClearOfControlsTextsAndTheBoard) {
  const WindowSize size = kSizes[GetParam()];
  Program p(size);
  toGame(p);
  p.h.seconds(3);  // pushed by the presses on the way, the dots are home again
  std::ostringstream report;
  for (const auto& f : dotsOverContent(p)) report << "\n  " << f;
  EXPECT_TRUE(report.str().empty()) << size.width << "x" << size.height << ":" << report.str();
  // The window turned the other way: the dots move to the new layout's free room.
  p.h.backend.setPixelSize(size.height, size.width);
  p.h.seconds(3);
  std::ostringstream turned;
  for (const auto& f : dotsOverContent(p)) turned << "\n  " << f;
  EXPECT_TRUE(turned.str().empty()) << size.height << "x" << size.width << " after " << size.width << "x"
                                    << size.height << ":" << turned.str();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, GameScreenDots, testing::Range(0, static_cast<int>(std::size(kSizes))),
                         [](const testing::TestParamInfo<int>& param) { return sizeName(kSizes[param.param]); });

// Contrast of every text shown against what it is drawn on (WCAG 2 relative luminance): at
// least 4.5:1 for small text and 3:1 for large (24 px, or 18.66 px bold). The backdrop is what
// the shapes drawn before the text under its centre make over the window's black, each gradient
// taken at its worse stop. Symbols alone (glyph icons, stars, the blocks' marks) are graphics,
// not text, and left out.
float channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(const engine::Color& c) {
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float contrast(const engine::Color& a, const engine::Color& b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
engine::Color over(const engine::Color& top, const engine::Color& below) {
  const float a = std::clamp(top.a, 0.f, 1.f);
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}
std::string hexOf(const engine::Color& c) {
  char out[8];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return out;
}
// Words or numbers, not only symbols: an ASCII letter or digit, or a letter past ASCII below the
// symbol blocks (U+2000 on).
bool hasWords(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (std::isalnum(c)) return true;
      ++i;
      continue;
    }
    const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
    unsigned code = c & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
    for (int k = 1; k < length && i + static_cast<size_t>(k) < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3f);
    if (code >= 0xc0 && code < 0x2000 && code != 0xd7 && code != 0xf7) return true;
    i += static_cast<size_t>(length);
  }
  return false;
}

std::vector<std::string> lowContrast(engine::World& world, int width, int height) {
  std::vector<std::string> out;
  const auto& commands = world.lastDrawList().commands;
  const float screenUnit = pixelsPerUnit(world, true), worldUnit = pixelsPerUnit(world, false);
  for (size_t i = 0; i < commands.size(); ++i) {
    const engine::DrawCommand& t = commands[i];
    if (t.kind != engine::DrawKind::Text || t.color.a <= 0.05f || !hasWords(t.text)) continue;
    const engine::Vec2 at = world.worldToScreen(t.rect.center(), t.screenSpace);
    if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(width) || at.y > static_cast<float>(height)) continue;
    // The backdrop at the text's centre, once with every gradient's bottom and once with its top.
    engine::Color low{0, 0, 0, 1}, high{0, 0, 0, 1};
    for (size_t j = 0; j < i; ++j) {
      const engine::DrawCommand& c = commands[j];
      if (c.kind != engine::DrawKind::Shape || c.color.a <= 0.01f) continue;
      const engine::Vec2 a = world.worldToScreen({c.rect.x, c.rect.y}, c.screenSpace);
      const engine::Vec2 b = world.worldToScreen({c.rect.right(), c.rect.top()}, c.screenSpace);
      if (at.x < std::min(a.x, b.x) || at.x > std::max(a.x, b.x) || at.y < std::min(a.y, b.y) ||
          at.y > std::max(a.y, b.y))
        continue;
      low = over(c.color, low);
      const engine::Color top = c.shape.gradient ? c.shape.gradientTop.withAlpha(c.shape.gradientTop.a * c.color.a) : c.color;
      high = over(top, high);
    }
    const float ratio = std::min(contrast(over(t.color, low), low), contrast(over(t.color, high), high));
    const float px = t.fontSize * (t.screenSpace ? screenUnit : worldUnit);
    const bool large = px >= 24 || (t.bold && px >= 18.66f);
    const float needed = large ? 3.f : 4.5f;
    if (ratio + 0.005f < needed) {
      std::ostringstream line;
      line << "\"" << t.text << "\" " << hexOf(t.color) << " on " << hexOf(low)
           << (hexOf(low) != hexOf(high) ? ".." + hexOf(high) : "") << ": " << std::setprecision(3) << ratio
           << ":1, under " << needed << ":1 for " << (large ? "large" : "small") << " text of " << px << " px";
      out.push_back(line.str());
    }
  }
  return out;
}

class TextContrast : public testing::TestWithParam<Shape> {};

TEST_P(TextContrast, EveryTextStandsOutFromItsBackdrop) {
  const ScreenCase& screen = kScreens[std::get<0>(GetParam())];
  const WindowSize size = kSizes[std::get<1>(GetParam())];
  Program p(size);
  ASSERT_NO_THROW(screen.reach(p));
  ASSERT_NE(p.h.find(screen.shows), nullptr) << screen.name << " is not shown";
  std::ostringstream report;
  for (const auto& f : lowContrast(p.h.world, size.width, size.height)) report << "\n  " << f;
  EXPECT_TRUE(report.str().empty()) << screen.name << " at " << size.width << "x" << size.height << ":" << report.str();
}

// The colour the shapes drawn before command `before` make at a window point over black: with
// each gradient at its bottom (low) or its top (high) stop, and a shape's border where the point
// lies within its width of the shape's edge.
struct Backdrop {
  engine::Color low{0, 0, 0, 1}, high{0, 0, 0, 1};
};
Backdrop backdropAt(engine::World& world, engine::Vec2 at, size_t before) {
  Backdrop out;
  const auto& commands = world.lastDrawList().commands;
  const float screenUnit = pixelsPerUnit(world, true), worldUnit = pixelsPerUnit(world, false);
  for (size_t j = 0; j < before && j < commands.size(); ++j) {
    const engine::DrawCommand& c = commands[j];
    if (c.kind != engine::DrawKind::Shape || c.color.a <= 0.01f) continue;
    const engine::Vec2 a = world.worldToScreen({c.rect.x, c.rect.y}, c.screenSpace);
    const engine::Vec2 b = world.worldToScreen({c.rect.right(), c.rect.top()}, c.screenSpace);
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (at.x < x0 || at.x > x1 || at.y < y0 || at.y > y1) continue;
    const float border = c.shape.borderWidth * (c.screenSpace ? screenUnit : worldUnit);
    const float inside = std::min({at.x - x0, x1 - at.x, at.y - y0, y1 - at.y});
    if (border > 0 && inside <= border && c.shape.border.a > 0.01f) {
      const engine::Color rim = c.shape.border.withAlpha(c.shape.border.a * c.color.a);
      out.low = over(rim, out.low);
      out.high = over(rim, out.high);
      continue;
    }
    out.low = over(c.color, out.low);
    const engine::Color top = c.shape.gradient ? c.shape.gradientTop.withAlpha(c.shape.gradientTop.a * c.color.a) : c.color;
    out.high = over(top, out.high);
  }
  return out;
}

// Every control a press reaches now against what lies around it (WCAG 2's non-text contrast,
// 3:1): at the middle of each side, the colour just inside its edge (its face, or its rim) and
// the colour just outside it. A control whose edge blends in anywhere around it is reported.
std::vector<std::string> lowBoundaries(engine::World& world, int width, int height) {
  std::vector<std::string> out;
  const size_t all = world.lastDrawList().commands.size();
  const engine::PressReach reach(world);
  engine::forEachActive(world.loadedScenes(), [&](GameObject& o, const engine::SubtreeState& state) {
    if (!o.GetComponent<engine::Button>() && !o.GetComponent<engine::Toggle>()) return;
    if (!reach.reaches(o)) return;
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Rect r = rect->worldRect();
    const engine::Vec2 a = world.worldToScreen({r.x, r.y}, state.screenSpace);
    const engine::Vec2 b = world.worldToScreen({r.right(), r.top()}, state.screenSpace);
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    constexpr float kStep = 2;  // window pixels each side of the edge
    const struct Side {
      const char* name;
      engine::Vec2 in, outside;
    } sides[] = {{"left", {x0 + kStep, cy}, {x0 - kStep, cy}},
                 {"right", {x1 - kStep, cy}, {x1 + kStep, cy}},
                 {"bottom", {cx, y0 + kStep}, {cx, y0 - kStep}},
                 {"top", {cx, y1 - kStep}, {cx, y1 + kStep}}};
    for (const Side& side : sides) {
      if (side.outside.x < 0 || side.outside.y < 0 || side.outside.x > static_cast<float>(width) ||
          side.outside.y > static_cast<float>(height))
        continue;
      const Backdrop in = backdropAt(world, side.in, all), around = backdropAt(world, side.outside, all);
      const float ratio = std::min(contrast(in.low, around.low), contrast(in.high, around.high));
      if (ratio + 0.005f < 3.f) {
        std::ostringstream line;
        line << o.name() << " " << side.name << " edge " << hexOf(in.low) << " on " << hexOf(around.low) << ": "
             << std::setprecision(3) << ratio << ":1, under 3:1";
        out.push_back(line.str());
        return;
      }
    }
  });
  return out;
}

class ControlContrast : public testing::TestWithParam<Shape> {};

TEST_P(ControlContrast, EveryControlsEdgeStandsOutFromWhatIsAroundIt) {
  const ScreenCase& screen = kScreens[std::get<0>(GetParam())];
  const WindowSize size = kSizes[std::get<1>(GetParam())];
  Program p(size);
  ASSERT_NO_THROW(screen.reach(p));
  ASSERT_NE(p.h.find(screen.shows), nullptr) << screen.name << " is not shown";
  std::ostringstream report;
  for (const auto& f : lowBoundaries(p.h.world, size.width, size.height)) report << "\n  " << f;
  EXPECT_TRUE(report.str().empty()) << screen.name << " at " << size.width << "x" << size.height << ":" << report.str();
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ControlContrast,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kScreens))), testing::Values(2, 6)),
                         [](const testing::TestParamInfo<Shape>& param) {
                           return caseName(std::get<0>(param.param)) + "_" + sizeName(kSizes[std::get<1>(param.param)]);
                         });

// A phone (the smallest text in window pixels) and a desktop window.
INSTANTIATE_TEST_SUITE_P(AllScreens, TextContrast,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kScreens))), testing::Values(2, 6)),
                         [](const testing::TestParamInfo<Shape>& param) {
                           return caseName(std::get<0>(param.param)) + "_" + sizeName(kSizes[std::get<1>(param.param)]);
                         });

// A window that changes while a screen shows: the screen laid out at one size and then shown in
// another passes every check at the new size.
struct WindowChange {
  WindowSize from, to;
};
constexpr WindowChange kChanges[] = {
    {{393, 851}, {851, 393}}, {{851, 393}, {393, 851}}, {{1280, 800}, {820, 1180}}, {{360, 640}, {1920, 1080}}};

using Change = std::tuple<int, int>;  // a screen of kScreens, a change of kChanges

class ScreenResized : public testing::TestWithParam<Change> {};

TEST_P(ScreenResized, PassesTheChecksInTheNewWindow) {
  const ScreenCase& screen = kScreens[std::get<0>(GetParam())];
  const WindowChange change = kChanges[std::get<1>(GetParam())];
  Program p(change.from);
  ASSERT_NO_THROW(screen.reach(p));
  ASSERT_NE(p.h.find(screen.shows), nullptr) << screen.name << " is not shown";
  p.h.backend.setPixelSize(change.to.width, change.to.height);
  p.h.seconds(1.5f);
  const std::vector<std::string> found = findings(p, screen, true);
  std::ostringstream report;
  for (const auto& f : found) report << "\n  " << f;
  EXPECT_TRUE(found.empty()) << screen.name << " from " << change.from.width << "x" << change.from.height << " to "
                             << change.to.width << "x" << change.to.height << ":" << report.str();
}

// No glyph drawn as the font's missing-glyph box: every character of every text a screen draws,
// in every language of content/lang/languages.txt and in every window, is in the font chain
// the SDL renderer draws that weight with (DejaVu Sans, then Noto Sans CJK).
class ScreenGlyphs : public testing::TestWithParam<Change> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }
  engine::sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32)};
  engine::sdl::RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
  engine::sdl::SdlText fonts{renderer.get(), engine::systemFonts()};
};

// The languages listed, in order (their place is the language's id).
std::vector<std::string> listedLanguages() {
  engine::Resources resources(TARNFOLD_CONTENT_DIR);
  const auto list = resources.loadText(std::string(Quorvid_tarnfold::kLanguageListPath));
  return list ? Quorvid_tarnfold::readLanguageList(*list) : std::vector<std::string>{};
}

TEST_P(ScreenGlyphs, EveryCharacterDrawnIsInTheFonts) {
  const ScreenCase& screen = kScreens[std::get<0>(GetParam())];
  const int language = std::get<1>(GetParam());
  const std::vector<std::string> languages = listedLanguages();
  ASSERT_LT(static_cast<size_t>(language), languages.size());
  std::set<std::string> boxes;
  for (const WindowSize size : kSizes) {
    Program p(size);
    ASSERT_TRUE(Quorvid_tarnfold::Localization::IsInstance());
    Quorvid_tarnfold::Localization::Instance()->SetLanguage(language);
    p.h.frames(2);
    ASSERT_NO_THROW(screen.reach(p));
    ASSERT_NE(p.h.find(screen.shows), nullptr) << screen.name << " is not shown";
    for (const auto& c : p.h.world.lastDrawList().commands) {
      if (c.kind != engine::DrawKind::Text || c.color.a <= 0.05f) continue;
      for (const char32_t ch : engine::decodeUtf8(c.text)) {
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || fonts.hasGlyph(ch, c.bold)) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        boxes.insert(std::string(code) + (c.bold ? " (bold)" : "") + " in \"" + c.text + "\" at " + sizeName(size));
      }
    }
  }
  std::ostringstream report;
  for (const auto& b : boxes) report << "\n  " << b;
  EXPECT_TRUE(boxes.empty()) << screen.name << " in " << languages[static_cast<size_t>(language)]
                             << " draws boxes for:" << report.str();
}

// Every listed language: a table added to content/lang/languages.txt is checked at once.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenGlyphs,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kScreens))),
                                          testing::Range(0, static_cast<int>(listedLanguages().size()))),
                         [](const testing::TestParamInfo<Change>& p) {
                           const std::vector<std::string> languages = listedLanguages();
                           const auto id = static_cast<size_t>(std::get<1>(p.param));
                           return caseName(std::get<0>(p.param)) + "_" + (id < languages.size() ? languages[id] : "x");
                         });

// Test names: the screen's name as an identifier, and a window as WxH.
std::string caseName(int screen) {
  std::string name = kScreens[screen].name;
  for (char& c : name)
    if (c == ' ' || c == '-') c = '_';
  return name;
}
std::string sizeName(const WindowSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenResized,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kScreens))),
                                          testing::Range(0, static_cast<int>(std::size(kChanges)))),
                         [](const testing::TestParamInfo<Change>& p) {
                           const WindowChange w = kChanges[std::get<1>(p.param)];
                           return caseName(std::get<0>(p.param)) + "_" + sizeName(w.from) + "_to_" + sizeName(w.to);
                         });

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenShapes,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kScreens))),
                                          testing::Range(0, static_cast<int>(std::size(kSizes)))),
                         [](const testing::TestParamInfo<Shape>& p) {
                           return caseName(std::get<0>(p.param)) + "_" + sizeName(kSizes[std::get<1>(p.param)]);
                         });

}  // namespace
