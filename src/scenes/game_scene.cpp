// The game scene content. Until the game screen controller takes over, a small stand-in builds
// the current level at start, offers retry and level stepping, and moves on after a win.
#include "scenes/game_scene.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/game_data.h"
#include "core/play_hooks.h"
#include "core/tarnfold.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "scenes/board_templates.h"
#include "scenes/theme.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::GameData;

namespace {

const char* const kDifficultyNames[] = {"Easy", "Medium", "Advanced", "Hard", "Expert"};

std::string difficultyName(int difficulty) {
  constexpr int n = static_cast<int>(std::size(kDifficultyNames));
  if (difficulty < 0 || difficulty >= n) return "Difficulty " + std::to_string(difficulty);
  return kDifficultyNames[difficulty];
}

// Draws the cells of the current board as recessed tiles on the frame.
class BoardCells : public Cloneable<BoardCells>, public Drawable {
 public:
  Drawable* asDrawable() override { return this; }
  void draw(DrawList& out, bool screenSpace) override {
    GameData& gd = GameData::getInstance();
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect frame = rt->worldRect();
    int cols = gd.blockSizex > 0 ? gd.blockSizex : 6, rows = gd.blockSizey > 0 ? gd.blockSizey : 6;
    if (cols > 40 || rows > 40) return;
    float tile = gd.tileWidth > 0 ? gd.tileWidth : frame.w / static_cast<float>(cols);
    // The grid is centred on the frame wherever the frame stands now (its panel may slide), as
    // the builder centres the blocks on it.
    Vec2 origin{frame.center().x - tile * static_cast<float>(cols) / 2,
                frame.center().y - tile * static_cast<float>(rows) / 2};
    float inset = tile * 0.045f;
    for (int x = 0; x < cols; ++x)
      for (int y = 0; y < rows; ++y) {
        DrawCommand c;
        c.kind = DrawKind::Shape;
        c.screenSpace = screenSpace;
        c.rect = {origin.x + tile * static_cast<float>(x) + inset, origin.y + tile * static_cast<float>(y) + inset,
                  tile - 2 * inset, tile - 2 * inset};
        c.color = palette::kCell;
        c.shape.cornerRadius = tile * 0.14f;
        out.commands.push_back(std::move(c));
      }
  }
};

class BoardStandIn : public Quorvid_tarnfold::GameScreen {
 public:
  void Start() override {
    GameData& gd = GameData::getInstance();
    if (gd.main) return;  // a real game screen is in charge
    gd.main = this;
    build();
  }
  void gameWin() override {
    GameData& gd = GameData::getInstance();
    log("Level " + std::to_string(gd.difficulty) + ":" + std::to_string(gd.cLevel) + " solved");
    if (GameObject* banner = gameObject().findChild("SolvedBanner")) {
      banner->SetActive(true);
      banner->setLocalScale({0.6f, 0.6f, 1});
      TweenOptions pop;
      pop.duration = 0.45f;
      pop.ease = Ease::EaseOutElastic;
      world().tweens().scale(*banner, {1, 1, 1}, pop);
    }
    StartCoroutine(nextAfterWin());
  }
  // One level on (direction > 0) or back, across difficulties at either end. A difficulty or level
  // outside the packs (set from outside, say the command line) counts as the nearest one inside.
  void step(int direction) {
    GameData& gd = GameData::getInstance();
    if (gd.isLock) return;
    const int difficulties = static_cast<int>(GameData::totalLevel.size());
    int d = std::clamp(gd.difficulty, 0, difficulties - 1);
    int total = GameData::totalLevel[static_cast<size_t>(d)];
    int l = std::clamp(gd.cLevel, 0, total - 1) + (direction > 0 ? 1 : -1);
    if (l >= total) {
      l = 0;
      d = (d + 1) % difficulties;
    } else if (l < 0) {
      d = (d + difficulties - 1) % difficulties;
      l = GameData::totalLevel[static_cast<size_t>(d)] - 1;
    }
    gd.difficulty = d;
    gd.cLevel = l;
    rebuild();
  }
  void retry() {
    if (GameData::getInstance().isLock) return;
    rebuild();
  }

 private:
  Quorvid_tarnfold::tarnfold* builder() {
    GameObject* b = GameObject::Find(world(), "tarnfold");
    return b ? b->GetComponent<Quorvid_tarnfold::tarnfold>() : nullptr;
  }
  void refreshLabels() {
    GameData& gd = GameData::getInstance();
    if (GameObject* l = GameObject::Find(world(), "levelText"))
      if (auto* t = l->GetComponent<Text>()) t->text = "Level " + std::to_string(static_cast<long long>(gd.cLevel) + 1);
    if (GameObject* l = GameObject::Find(world(), "difficultyText"))
      if (auto* t = l->GetComponent<Text>()) t->text = difficultyName(gd.difficulty);
  }
  // Requests of one frame (a click handled before Start, two clicks after a slow frame) make one
  // build, which reads the level at the end of the frame: the builder sees to that.
  void build() {
    refreshLabels();
    if (auto* b = builder()) b->init();
  }
  void rebuild() {
    refreshLabels();
    if (GameObject* banner = gameObject().findChild("SolvedBanner")) banner->SetActive(false);
    if (auto* b = builder()) b->clear(true);
  }
  Routine nextAfterWin() {
    co_await secondsRealtime(1.4f);
    GameData::getInstance().isLock = false;
    step(1);
  }
};

}  // namespace

void registerGameScene(World& world) {
  world.registerScene("Game", [](Scene& scene) {
    GameObject& root = scene.create("all_game");
    GameObject& cam = scene.create("Main Camera", &root);
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();

    makeBackground(scene, &root, "Background");
    makeLabel(scene, &root, "difficultyText", "Easy", {0, 560}, {600, 44}, 30, palette::kTextDim,
              TextAlign::MiddleCenter);
    makeLabel(scene, &root, "levelText", "Level 1", {0, 500}, {600, 80}, 64, palette::kText, TextAlign::MiddleCenter,
              true);

    // The board: a rim, the frame whose width sets the block scale, the builder and the container.
    GameObject& board = scene.create("gameBoard", &root);
    board.setLocalPosition({0, kBoardCenterY, 0});
    GameObject& rim = makeRect(scene, &board, "boardRim", {0, 0}, {kBoardFrame + 28, kBoardFrame + 28});
    rim.AddComponent<Image>(palette::kBoardRim, roundedStyle(30, palette::kBoardTop, 14, 3, palette::kPanelBorder))
        .raycastTarget = false;
    GameObject& frame = makeRect(scene, &board, "chessboard", {0, 0}, {kBoardFrame, kBoardFrame});
    frame.AddComponent<Image>(palette::kBoard, roundedStyle(22, palette::kBoardTop)).raycastTarget = false;
    frame.AddComponent<BoardCells>();
    GameObject& builder = scene.create("tarnfold", &board);
    builder.AddComponent<Quorvid_tarnfold::tarnfold>();
    scene.create("gridContainerori", &board);

    GameObject& controls = scene.create("controls", &root);
    BoardStandIn& standIn = controls.AddComponent<BoardStandIn>();
    Ref<BoardStandIn> ref(standIn);
    makeButton(scene, &controls, "btnPrev", "\xE2\x80\xB9", {-230, -470}, {110, 96}, [ref] { ref->step(-1); });
    makeButton(
        scene, &controls, "btnRetry", "Retry", {0, -470}, {260, 96}, [ref] { ref->retry(); }, true);
    makeButton(scene, &controls, "btnNext", "\xE2\x80\xBA", {230, -470}, {110, 96}, [ref] { ref->step(1); });

    GameObject& banner = makeRect(scene, &controls, "SolvedBanner", {0, kBoardCenterY}, {460, 150});
    Image& bannerImage =
        banner.AddComponent<Image>(palette::kGood.withAlpha(0.95f), roundedStyle(30, Color::hex(0x74e8b8), 12));
    bannerImage.raycastTarget = false;
    bannerImage.order = kOverlayOrder;
    makeLabel(scene, &banner, "Text", "Solved!", {0, 0}, {460, 150}, 64, Color::hex(0x0f2a1f), TextAlign::MiddleCenter,
              true)
        .order = kOverlayOrder;
    banner.SetActive(false);
  });
}

}  // namespace scenes
