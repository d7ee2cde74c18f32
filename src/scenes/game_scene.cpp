// The game scene content: the panel "all_game" under the canvas that carries the controller,
// with the board, the level labels, the buttons, both dialogs, the touch effect and the mask.
#include "scenes/game_scene.h"

#include <string>

#include "core/game_data.h"
#include "core/tarnfold.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/layering.h"
#include "platform/rigidbody_2d.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/board_templates.h"
#include "scenes/hints_shop_panel.h"
#include "scenes/theme.h"
#include "screens/game/explosion.h"
#include "screens/game/flash_red.h"
#include "screens/game/keyboard_play.h"
#include "screens/game/main_script.h"
#include "screens/game/tip_panel.h"
#include "screens/game/win_panel.h"
#include "localization/localization_setup.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::GameData;
using Quorvid_tarnfold::MainScript;
using Quorvid_tarnfold::TipPanel;
using Quorvid_tarnfold::WinPanel;

namespace {

// Icon glyphs on the buttons (the system font has them).
const char* const kIconHome = "\xE2\x8C\x82";    // ⌂
const char* const kIconLevels = "\xE2\x98\xB0";  // ☰
const char* const kIconRetry = "\xE2\x86\xBB";   // ↻
const char* const kIconNext = "\xE2\x96\xB6";    // ▶
const char* const kIconOk = "\xE2\x9C\x94";      // ✔
const char* const kIconNo = "\xE2\x9C\x96";      // ✖
const char* const kIconStar = "\xE2\x98\x85";    // ★
const char* const kIconUndo = "\xE2\x86\xB6";    // ↶
const char* const kIconShare = "\xE2\x87\xAA";   // ⇪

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

// A button with an icon at its left and a localized word beside it. The word's label is the
// child "Text", the icon's "Icon".
// wordShare sets the word's size as a share of the button's height.
Button& iconButton(Scene& scene, GameObject* parent, const std::string& name, const char* icon, const std::string& key,
                   Vec2 center, Vec2 size, bool primary, float wordShare = 0.4f) {
  Button& b = makeButton(scene, parent, name, "", center, size, {}, primary);
  GameObject& g = b.gameObject();
  GameObject* word = g.findChild("Text");
  word->GetComponent<Text>()->fontSize = size.y * wordShare;
  float iconW = size.y * 0.8f;
  // The word has the room between the glyph and the rounded end, on one line, and shrinks
  // where a language's word is longer than that.
  float left = -size.x / 2 + iconW * 0.75f + size.y * 0.36f, right = size.x / 2 - size.y * 0.2f;
  word->setLocalPosition({(left + right) / 2, 0, 0});
  word->GetComponent<RectTransform>()->size = {right - left, size.y};
  oneLine(*word->GetComponent<Text>());
  word->AddComponent<Quorvid_tarnfold::TextLocalizer>(key);
  makeLabel(scene, &g, "Icon", icon, {-size.x / 2 + iconW * 0.75f, 0}, {iconW, size.y}, size.y * 0.46f, palette::kText,
            TextAlign::MiddleCenter, true)
      .raycastTarget = false;
  return b;
}

// The hint button: a round count badge first (its label is the first one found on the button),
// a light-bulb icon and the word.
Button& hintButton(Scene& scene, GameObject* parent, Vec2 center, Vec2 size, float wordShare) {
  GameObject& g = makeRect(scene, parent, "btnTip", center, size);
  g.AddComponent<Image>(palette::kAccent, roundedStyle(size.y * 0.5f, palette::kAccentTop, 6));
  Button& b = disabledLook(g.AddComponent<Button>());
  float iconW = size.y * 0.8f;
  // Made first among the children, so that it is the label the count goes to.
  GameObject& badge = makeRect(scene, &g, "badge", {size.x / 2 - 14, size.y / 2 - 10}, {58, 58});
  ShapeStyle round;
  round.ellipse = true;
  round.shadow = 3;
  round.borderWidth = 3;
  round.border = palette::kAccent;
  badge.AddComponent<Image>(palette::kText, round).raycastTarget = false;
  makeLabel(scene, &badge, "count", "0", {0, 0}, {58, 58}, 30, palette::kAccent, TextAlign::MiddleCenter, true);
  // The word: right of the bulb, clear of the badge, on one line that shrinks for a long word.
  float left = -size.x / 2 + iconW * 1.3f, right = size.x / 2 - size.y * 0.14f;
  oneLine(makeLabel(scene, &g, "Text", "", {(left + right) / 2, 0}, {right - left, size.y}, size.y * wordShare,
                    palette::kText, TextAlign::MiddleCenter, true))
      .gameObject().AddComponent<Quorvid_tarnfold::TextLocalizer>("btnTip");
  // The bulb: a glowing round glass over a small base, with a pulse behind it when the count
  // changes.
  Vec2 bulbAt{-size.x / 2 + iconW * 0.8f, 6};
  GameObject& glow = scene.create("tipGlow", &g);
  glow.setLocalPosition({bulbAt.x, bulbAt.y, 0});
  Sprite halo;
  halo.size = {70, 70};
  halo.color = Color::hex(0xffe28a);
  halo.shape.ellipse = true;
  auto& haloRenderer = glow.AddComponent<SpriteRenderer>(halo);
  haloRenderer.color = Color{1, 1, 1, 0};
  haloRenderer.order = 0;
  glow.AddComponent<Quorvid_tarnfold::flashRed>();
  GameObject& glass = makeRect(scene, &g, "bulb", bulbAt, {40, 40});
  ShapeStyle bulb = round;
  bulb.borderWidth = 0;
  bulb.gradient = true;
  bulb.gradientTop = Color::hex(0xfff3c4);
  glass.AddComponent<Image>(Color::hex(0xffd04d), bulb).raycastTarget = false;
  GameObject& base = makeRect(scene, &g, "bulbBase", {bulbAt.x, bulbAt.y - 27}, {20, 12});
  base.AddComponent<Image>(Color::hex(0xe8ecf5), roundedStyle(4, Color::hex(0xffffff))).raycastTarget = false;
  return b;
}

// A dialog card in the screen's look.
GameObject& card(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
  GameObject& c = makeRect(scene, parent, name, center, size);
  c.AddComponent<Image>(palette::kPanel, roundedStyle(36, palette::kButton, 16, 3, palette::kPanelBorder));
  return c;
}

TipPanel& buildTipPanel(Scene& scene, GameObject& panel) {
  GameObject& tipObject = scene.create("TipPanel", &panel);
  tipObject.AddComponent<SortingGroup>(kTipPanelOrder);
  TipPanel& tip = tipObject.AddComponent<TipPanel>();
  Ref<TipPanel> ref(tip);
  GameObject& bg = card(scene, &tipObject, "bg", {kTipPanelWaitX, kBoardCenterY}, {600, 470});
  oneLine(makeLabel(scene, &bg, "tipTitle", "", {0, 165}, {520, 70}, 48, palette::kText, TextAlign::MiddleCenter, true))
      .gameObject()
      .AddComponent<Quorvid_tarnfold::TextLocalizer>("askTip");
  makeLabel(scene, &bg, "lb_notip", "", {0, 75}, {540, 100}, 32, palette::kTextDim, TextAlign::MiddleCenter);
  iconButton(scene, &bg, "btnYes", kIconOk, "btnyes", {-135, -45}, {240, 100}, true).addListener([ref] {
    ref->yesHandler();
  });
  iconButton(scene, &bg, "btnNo", kIconNo, "btnno", {135, -45}, {240, 100}, false).addListener([ref] {
    ref->noHandler();
  });
  Button& shop = makeButton(scene, &bg, "btnTipShop", "", {0, -165}, {420, 80}, [ref] { ref->buyNow(); });
  shop.gameObject().findChild("Text")->AddComponent<Quorvid_tarnfold::TextLocalizer>("btnShop");
  return tip;
}

void buildWinPanel(Scene& scene, GameObject& panel, MainScript& screen) {
  GameObject& dialog = scene.create("WinPanel", &panel);
  dialog.AddComponent<SortingGroup>(kWinPanelOrder);
  WinPanel& win = dialog.AddComponent<WinPanel>();
  Ref<WinPanel> ref(win);
  // Dims the solved board and keeps presses off it while the dialog is up.
  makeRect(scene, &dialog, "shade", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight})
      .AddComponent<Image>(Color{0.03f, 0.05f, 0.1f, 0.6f});
  GameObject& bg = card(scene, &dialog, "bg", {0, kBoardCenterY}, {580, 680});
  // Three stars: the earned ones gold, the rest dim; WinPanel colours them on each win.
  for (int i = 0; i < 3; ++i) {
    std::string name = "star" + std::to_string(i + 1);
    float x = static_cast<float>(i - 1) * 125.f, y = i == 1 ? 250.f : 230.f;
    makeLabel(scene, &bg, name, kIconStar, {x, y}, {130, 130}, i == 1 ? 118 : 96, palette::kPanelBorder,
              TextAlign::MiddleCenter, true);
  }
  oneLine(makeLabel(scene, &bg, "txtComplete", "", {0, 130}, {520, 80}, 52, palette::kText, TextAlign::MiddleCenter, true))
      .gameObject()
      .AddComponent<Quorvid_tarnfold::TextLocalizer>("levelComplete");
  oneLine(makeLabel(scene, &bg, "txtMoves", "", {0, 70}, {520, 50}, 32, palette::kTextDim, TextAlign::MiddleCenter));
  iconButton(scene, &bg, "btnConti", kIconNext, "btnNext", {0, -35}, {400, 110}, true).addListener([ref] {
    ref->OnContinueEventHandler();
  });
  iconButton(scene, &bg, "btnBack", kIconOk, "btnOK", {0, -35}, {400, 110}, true).addListener([ref] {
    ref->OnBackHandler();
  });
  iconButton(scene, &bg, "btnRetry", kIconRetry, "btnRetry", {0, -155}, {400, 96}, false).addListener([ref] {
    ref->OnRetryEventHandler();
  });
  iconButton(scene, &bg, "btnShare", kIconShare, "btnShare", {0, -265}, {400, 96}, false).addListener([ref] {
    ref->OnShareHandler();
  });
  dialog.SetActive(false);
  screen.panelWin = Ref<GameObject>(dialog);
}

// Soft dots around the board that a touch pushes away; they drift back and rest.
void buildParticles(Scene& scene, GameObject& panel) {
  GameObject& particle = scene.create("particle", &panel);
  const Vec2 spots[] = {{-300, 480}, {-170, 540}, {170, 530}, {300, 470}, {-310, -360},
                        {-150, -395}, {160, -385}, {305, -350}, {-330, 120}, {330, -80}};
  const Color colors[] = {palette::kShortV, palette::kLongH, palette::kShortH, palette::kLongV, palette::kKey};
  int i = 0;
  for (Vec2 at : spots) {
    float size = 18.f + static_cast<float>((i * 7) % 4) * 6.f;
    GameObject& dot = makeRect(scene, &particle, "dot", at, {size, size});
    ShapeStyle round;
    round.ellipse = true;
    // Under every control and label, of this screen and of the screens beside it.
    Image& look = dot.AddComponent<Image>(colors[i % 5].withAlpha(0.35f), round);
    look.raycastTarget = false;
    look.order = kDecorationOrder;
    Rigidbody2D& body = dot.AddComponent<Rigidbody2D>();
    body.setLinearDamping(4);
    auto& push = dot.AddComponent<Quorvid_tarnfold::Explosion>();
    push.Power = 60;
    push.Radius = 260;
    dot.AddComponent<Quorvid_tarnfold::HomePull>();
    ++i;
  }
}

}  // namespace

void registerGameScene(World& world) {
  world.registerScene("Game", [](Scene& scene) {
    Quorvid_tarnfold::placeLocalization(scene);
    GameObject& cam = scene.create("Main Camera");
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();

    // The canvas: its rectangle spans the view, so one width moves a panel out of view.
    GameObject& canvas = makeRect(scene, nullptr, "GameCanvas", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
    MainScript& screen = canvas.AddComponent<MainScript>();
    canvas.AddComponent<Quorvid_tarnfold::KeyboardPlay>();
    Ref<MainScript> ref(screen);
    GameObject& root = scene.create("all_game", &canvas);

    makeBackground(scene, &root, "Background");
    buildParticles(scene, root);

    // Top bar: the ways back, and the level with its difficulty between them.
    iconButton(scene, &root, "btnMain", kIconHome, "btnMain", {-215, 565}, {250, 92}, false)
        .addListener([ref](GameObject& b) { ref->buttonHandler(b); });
    iconButton(scene, &root, "btnMenu", kIconLevels, "btnMenu", {215, 565}, {250, 92}, false)
        .addListener([ref](GameObject& b) { ref->buttonHandler(b); });
    oneLine(makeLabel(scene, &root, "lb_difficulty", "", {0, 460}, {600, 44}, 30, palette::kTextDim));
    oneLine(makeLabel(scene, &root, "lb_level", "", {0, 400}, {600, 80}, 64, palette::kText, TextAlign::MiddleCenter, true));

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

    makeLabel(scene, &root, "lb_ins", "", {0, -318}, {640, 44}, 28, palette::kTextDim, TextAlign::MiddleCenter);
    // The moves made beside the fewest possible, and the way to take one back.
    // Left of the undo button, and shrunk to stay there where the words are long.
    oneLine(
        makeLabel(scene, &root, "lb_moves", "", {-118, -388}, {404, 60}, 34, palette::kText, TextAlign::MiddleCenter, true));
    iconButton(scene, &root, "btnUndo", kIconUndo, "btnUndo", {220, -388}, {250, 80}, false).addListener([ref] {
      ref->OnUndoClick();
    });

    // Bottom bar: retry and the hint, as wide as the top bar, their words a little smaller than
    // the buttons' height would give so that long ones ("Reintentar", "Подсказка") keep the size
    // of their neighbour.
    const Vec2 bottomButton{330, 112};
    const float bottomWord = 0.36f;
    iconButton(scene, &root, "btnRetry", kIconRetry, "btnRetry", {-175, -505}, bottomButton, false, bottomWord)
        .addListener([ref] { ref->OnRetryClick(); });
    Button& tip = hintButton(scene, &root, {175, -505}, bottomButton, bottomWord);

    Ref<TipPanel> tipRef(buildTipPanel(scene, root));
    tip.addListener([tipRef] { tipRef->showTipPanel(); });
    buildWinPanel(scene, root, screen);

    // The hints shop, under the game panel so it slides with it; inactive until the hint dialog
    // opens it.
    screen.panelBuyCoinC = buildHintsShop(root);

    // The fade mask: above everything of the screen, taking every press while it shows.
    GameObject& mask = scene.create("mask", &canvas);
    mask.AddComponent<SortingGroup>(kFadeOrder);
    mask.AddComponent<ScreenMask>(Color{0, 0, 0, 0}).order = kFadeOrder;
    mask.SetActive(false);
    screen.mask = Ref<GameObject>(mask);
  });
}

}  // namespace scenes
