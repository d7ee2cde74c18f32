// The game scene content: the panel "all_game" under the canvas that carries the controller,
// with the board, the level labels, the buttons, both dialogs, the touch effect and the mask.
#include "scenes/game_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/world.h"
#include "platform/layering.h"
#include "platform/layout.h"
#include "platform/rigidbody_2d.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/board_templates.h"
#include "scenes/board_view.h"
#include "scenes/glyphs.h"
#include "scenes/hints_shop_panel.h"
#include "scenes/screen.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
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
using Quorvid_tarnfold::MainScript;
using Quorvid_tarnfold::TipPanel;
using Quorvid_tarnfold::WinPanel;

namespace {

// The hint button: a round count badge first (its label is the first one found on the button),
// a light-bulb icon and the word.
Button& hintButton(Scene& scene, GameObject* parent, const Frame& at, float wordShare, MainScript::View& view) {
  const Vec2 size = at.size;
  Button& b = makeButtonFace(scene, parent, "btnTip", at.center, size, true);
  GameObject& g = b.gameObject();
  // Made first among the children, so that it is the label the count goes to.
  GameObject& badge = makeRect(scene, &g, "badge", {size.x / 2 - 14, size.y / 2 - 10}, {58, 58});
  ShapeStyle round;
  round.ellipse = true;
  round.shadow = 3;
  round.borderWidth = 3;
  round.border = palette::kAction;
  badge.AddComponent<Image>(palette::kText, round).raycastTarget = false;
  view.tipCount =
      makeLabel(scene, &badge, "count", "0", {0, 0}, {58, 58}, 30, palette::kAction, TextAlign::MiddleCenter, true);
  // The word and the bulb where an icon button has its word and glyph; the badge is above the
  // word's right end.
  float left = -size.x / 2 + size.y * kWordLeft, right = size.x / 2 - size.y * kWordRight;
  oneLine(makeKeyLabel(scene, &g, "Text", "btnTip", {(left + right) / 2, 0}, {right - left, size.y},
                       size.y * wordShare, palette::kText, true));
  // The bulb: a glowing round glass over a small base, with a pulse behind it when the count
  // changes.
  Vec2 bulbAt{-size.x / 2 + size.y * kGlyphCenter, 6};
  GameObject& glow = scene.create("tipGlow", &g);
  glow.setLocalPosition({bulbAt.x, bulbAt.y, 0});
  Sprite halo;
  halo.size = {70, 70};
  halo.color = Color::hex(0xffe28a);
  halo.shape.ellipse = true;
  auto& haloRenderer = glow.AddComponent<SpriteRenderer>(halo);
  haloRenderer.color = Color{1, 1, 1, 0};
  haloRenderer.order = 0;
  view.tipGlow = Ref<Quorvid_tarnfold::flashRed>(glow.AddComponent<Quorvid_tarnfold::flashRed>());
  GameObject& glass = makeRect(scene, &g, "bulb", bulbAt, {40, 40});
  ShapeStyle bulb = round;
  bulb.borderWidth = 0;
  bulb.gradient = true;
  bulb.gradientTop = Color::hex(0xfff3c4);
  glass.AddComponent<Image>(Color::hex(0xffd04d), bulb).raycastTarget = false;
  GameObject& base = makeRect(scene, &g, "bulbBase", {bulbAt.x, bulbAt.y - 27}, {20, 12});
  base.AddComponent<Image>(Color::hex(0xe8ecf5), roundedStyle(4, Color::hex(0xffffff))).raycastTarget = false;
  view.btnTip = g;
  return b;
}

// The hint button in a new frame: the badge, the word and the bulb keep their places against its
// edges at its own height.
void placeHintButton(GameObject& g, const Frame& at) {
  placeAt(g, at.center);
  auto* rect = g.GetComponent<RectTransform>();
  if (!rect) return;
  const Vec2 size{at.size.x, rect->size.y};
  rect->size = size;
  if (GameObject* badge = g.findChild("badge")) placeAt(*badge, {size.x / 2 - 14, size.y / 2 - 10});
  const float left = -size.x / 2 + size.y * kWordLeft, right = size.x / 2 - size.y * kWordRight;
  if (GameObject* word = g.findChild("Text")) place(*word, {{(left + right) / 2, 0}, {right - left, size.y}});
  const Vec2 bulbAt{-size.x / 2 + size.y * kGlyphCenter, 6};
  for (const char* part : {"tipGlow", "bulb"})
    if (GameObject* o = g.findChild(part)) placeAt(*o, bulbAt);
  if (GameObject* base = g.findChild("bulbBase")) placeAt(*base, {bulbAt.x, bulbAt.y - 27});
}

// A dialog card in the screen's look.
GameObject& card(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
  GameObject& c = makeRect(scene, parent, name, center, size);
  c.AddComponent<Image>(palette::kPanel, roundedStyle(36, palette::kButton, 16, 3, palette::kPanelBorder));
  return c;
}

// Where the screen's parts go, from its frame: a tall screen has the board between the top bar
// with the level's name and the bars under it; a wide one has the board on the left and the
// rest, the dialogs too, in a column on the right.
struct GameLayout {
  Frame topBar, heading, board, under;
  // The top bar's two wide buttons, one at each end, and the round leaderboard button: in the
  // bar's free middle where it has room, else in the free row of the wide screen's column.
  Vec2 barButton;
  Frame boardButton;
  // The centre of the dialogs' cards, and where the hint dialog's card waits out of view.
  Vec2 dialogAt;
  float tipWaitX = kTipPanelWaitX;
};

// Room kept between the exit marker and the screen's edge.
constexpr float kExitClear = 10;

// The leaderboard button's diameter: the height of the bar's buttons.
constexpr float kBoardButton = 92;

// The bar's wide buttons at its ends; the leaderboard button between them where that leaves it
// a gap on each side, else in the middle of spare.
void layOutTopBar(GameLayout& l, const Frame& spare) {
  l.barButton = {std::min(250.f, (l.topBar.size.x - 20) / 2), 92};
  const bool between = l.topBar.size.x - 2 * l.barButton.x >= kBoardButton + 2 * kControlGap;
  l.boardButton = (between ? l.topBar : spare).anchor(Anchor::Center, {kBoardButton, kBoardButton});
}

GameLayout layOut(const Frame& screen) {
  constexpr float kRim = 14, kTop = 253, kBelow = 50 + 265 + 26;
  // The screen's bars keep clear of its edges.
  const Frame safe = screen.inset(20, 29);
  GameLayout l;
  l.tipWaitX = std::max(kTipPanelWaitX, screen.size.x / 2 + 320);
  if (screen.size.x > screen.size.y * 1.15f) {
    // The column beside the board keeps kColumn: its bars' words get the room a tall screen
    // gives them, in every language.
    constexpr float kColumn = 660;
    const float side = std::min({safe.size.y - 2 * kRim - 20, screen.size.x - 560,
                                 safe.size.x - 2 * kRim - 20 - 20 - kColumn});
    const Frame boardRoom = safe.leftBand(side + 2 * kRim + 20);
    l.board = boardRoom.anchor(Anchor::Center, {side, side});
    const Frame column = Frame::fromEdges(boardRoom.right() + 20, safe.bottom(), safe.right(), safe.top());
    const auto parts = column.column({92, 128, 0, 44 + 8 + 80 + 8 + 112}, 12);
    l.topBar = parts[0];
    l.heading = parts[1];
    l.under = parts[3];
    layOutTopBar(l, parts[2]);
    // The dialogs' cards (600 wide) over the column, clear of the screen's edge.
    l.dialogAt = {std::min(column.center.x, safe.right() - 310), 0};
    return l;
  }
  l.topBar = safe.topBand(92);
  l.heading = safe.inset(40, 129, 40, 0).topBand(124);
  // The board takes the room the bars leave, as wide as the screen lets it, centred in it; on a
  // tall screen it grows into the extra height.
  const float top = safe.top() - kTop - 34 - kRim, bottom = safe.bottom() + kBelow;
  const float room = top - bottom;
  // The exit marker past the board's right edge stays clear of the screen's.
  const float side = std::min({screen.size.x - 140 + std::clamp(room - 580, 0.f, 40.f), room,
                               boardSideWithExit(screen.size.x - 2 * kExitClear)});
  l.board = {{0, (top + bottom) / 2}, {side, side}};
  const float boardBottom = l.board.bottom() - 26;  // a little below the rim
  l.under = Frame::fromEdges(safe.left(), safe.bottom() + 50, safe.right(), boardBottom);
  l.dialogAt = {0, l.board.center.y};
  layOutTopBar(l, l.topBar);
  return l;
}

// Where the soft dots rest: in the screen's free room, clear of the bars, the labels, the board
// with its rim and exit marker, and the screen's edges, spread apart (each next spot the free
// one farthest from those taken). Fewer than count where the screen has less room.
std::vector<Vec2> dotSpots(const GameLayout& l, const Frame& screen, size_t count) {
  constexpr float kReach = 18 + 14;  // the largest dot's radius and the room kept around it
  constexpr float kStep = 20;
  std::vector<Frame> taken = {l.topBar, l.heading, l.boardButton};
  // The board's rim, and the exit marker past its right edge.
  const float rim = 14;
  taken.push_back(Frame::fromEdges(l.board.left() - rim, l.board.bottom() - rim,
                                   l.board.right() + rim + l.board.size.x * kExitReach / kPackColumns,
                                   l.board.top() + rim));
  const auto under = l.under.column({44, 0, 112}, 8);
  taken.push_back(under[0].resized({std::min(640.f, under[0].size.x), 44}));
  taken.push_back(under[1].resized({under[1].size.x, 80}));
  taken.push_back(under[2]);
  const Frame room = screen.inset(kReach - 8);
  std::vector<Vec2> free;
  for (float y = room.top(); y >= room.bottom(); y -= kStep)
    for (float x = room.left(); x <= room.right(); x += kStep) {
      const bool clear = std::none_of(taken.begin(), taken.end(), [&](const Frame& f) {
        return x > f.left() - kReach && x < f.right() + kReach && y > f.bottom() - kReach && y < f.top() + kReach;
      });
      if (clear) free.push_back({x, y});
    }
  std::vector<Vec2> spots;
  while (spots.size() < count && !free.empty()) {
    size_t best = 0;
    float bestDistance = -1;
    for (size_t i = 0; i < free.size(); ++i) {
      // The first spot: the one nearest the top left; then the one farthest from the others.
      float d = spots.empty() ? -(free[i].x - screen.left()) - (screen.top() - free[i].y) : 1e30f;
      for (const Vec2& s : spots) d = std::min(d, (free[i].x - s.x) * (free[i].x - s.x) + (free[i].y - s.y) * (free[i].y - s.y));
      if (d > bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    spots.push_back(free[best]);
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return spots;
}

// Puts the dots at their resting spots for a layout; a dot without a spot is hidden.
void placeDots(GameObject& particle, const GameLayout& l, const Frame& screen) {
  const std::vector<Vec2> spots = dotSpots(l, screen, particle.children().size());
  size_t i = 0;
  for (const auto& dot : particle.children()) {
    const bool shown = i < spots.size();
    dot->SetActive(shown);
    if (shown) {
      if (auto* pull = dot->GetComponent<Quorvid_tarnfold::HomePull>())
        pull->moveHome({spots[i].x, spots[i].y, dot->localPosition().z});
      else
        placeAt(*dot, spots[i]);
    }
    ++i;
  }
}

// The hint dialog, handed the labels it writes, the board it takes a block from and the bar's
// buttons it switches.
TipPanel& buildTipPanel(Scene& scene, GameObject& panel, const GameLayout& layout, MainScript::View& view,
                        Button& retry, Button& hint) {
  GameObject& tipObject = scene.create("TipPanel", &panel);
  tipObject.AddComponent<SortingGroup>(kTipPanelOrder);
  TipPanel& tip = tipObject.AddComponent<TipPanel>();
  Ref<TipPanel> ref(tip);
  // Dims the board while the dialog shows; presses there go nowhere.
  GameObject& shade = makeRect(scene, &tipObject, "shade", {0, 0}, scene.world().canvasSize());
  shade.AddComponent<Image>(Color{0.03f, 0.05f, 0.1f, 0.6f});
  shade.SetActive(false);
  tip.shade = shade;
  GameObject& bg = card(scene, &tipObject, "bg", {layout.tipWaitX, layout.dialogAt.y}, {600, 600});
  tip.bg = bg;
  tip.shownX = layout.dialogAt.x;
  // From the top: the question, what a hint does, the hints left, yes and no side by side, and
  // the shop's plain button.
  tip.tipTitle = oneLine(makeKeyLabel(scene, &bg, "tipTitle", "askTip", {0, 245}, {520, 70}, 48, palette::kText, true));
  makeKeyLabel(scene, &bg, "tipExplain", "tipExplain", {0, 150}, {530, 110}, 28, palette::kText);
  tip.lb_notip = makeLabel(scene, &bg, "lb_notip", "", {0, 45}, {540, 80}, 30, palette::kTextDim, TextAlign::MiddleCenter);
  const auto answers = Frame{{0, -70}, {510, 100}}.row(2, 30);
  tip.yesWord = makeIconButton(scene, &bg, "btnYes", glyph::kYes, "btnyes", answers[0],
                               [ref](GameObject&) { ref->yesHandler(); }, {.primary = true})
                    .word;
  tip.noWord =
      makeIconButton(scene, &bg, "btnNo", glyph::kNo, "btnno", answers[1], [ref](GameObject&) { ref->noHandler(); })
          .word;
  localize(makeLabelledButton(scene, &bg, "btnTipShop", "", {0, -200}, {420, 96}, [ref] { ref->buyNow(); }).label,
           "btnShop");
  tip.board = view.board;
  tip.btnRetry = retry;
  tip.btnTip = hint;
  view.tip = tip;
  return tip;
}

void buildWinPanel(Scene& scene, GameObject& panel, MainScript& screen, const GameLayout& layout) {
  GameObject& dialog = scene.create("WinPanel", &panel);
  dialog.AddComponent<SortingGroup>(kWinPanelOrder);
  WinPanel& win = dialog.AddComponent<WinPanel>();
  Ref<WinPanel> ref(win);
  // Dims the solved board and keeps presses off it while the dialog is up.
  makeRect(scene, &dialog, "shade", {0, 0}, scene.world().canvasSize())
      .AddComponent<Image>(Color{0.03f, 0.05f, 0.1f, 0.6f});
  GameObject& bg = card(scene, &dialog, "bg", layout.dialogAt, {580, 680});
  // Smaller on a screen too low for it.
  const float fit = std::min(1.f, (scene.world().canvasSize().y - 40) / 680);
  bg.setLocalScale({fit, fit, 1});
  win.bg = bg;
  win.screen = Ref<MainScript>(screen);
  // Three stars: the earned ones gold, the rest dim; WinPanel colours them on each win.
  for (int i = 0; i < 3; ++i) {
    std::string name = "star" + std::to_string(i + 1);
    float x = static_cast<float>(i - 1) * 125.f, y = i == 1 ? 250.f : 230.f;
    win.stars[static_cast<size_t>(i)] = makeLabel(scene, &bg, name, glyph::kStar, {x, y}, {130, 130}, i == 1 ? 118 : 96, palette::kPanelBorder,
              TextAlign::MiddleCenter, true);
  }
  win.txtComplete =
      oneLine(makeKeyLabel(scene, &bg, "txtComplete", "levelComplete", {0, 130}, {520, 80}, 52, palette::kText, true));
  win.txtMoves = oneLine(makeLabel(scene, &bg, "txtMoves", "", {0, 78}, {520, 46}, 32, palette::kTextDim, TextAlign::MiddleCenter));
  win.txtRank = oneLine(makeLabel(scene, &bg, "txtRank", "", {0, 38}, {520, 36}, 26, palette::kAccentTop, TextAlign::MiddleCenter));
  // A column of choices: the way on (next level, or back where a shared level came from, in
  // one place), retry and share.
  const auto choices = Frame::fromEdges(-200, -313, 200, 20).column({110, 96, 96}, 14);
  win.btnConti = makeIconButton(scene, &bg, "btnConti", glyph::kPlay, "btnNext", choices[0],
                                [ref](GameObject&) { ref->OnContinueEventHandler(); }, {.primary = true})
                     .gameObject();
  win.btnBack = makeIconButton(scene, &bg, "btnBack", glyph::kYes, "btnOK", choices[0],
                               [ref](GameObject&) { ref->OnBackHandler(); }, {.primary = true})
                    .gameObject();
  win.btnRetry = makeIconButton(scene, &bg, "btnRetry", glyph::kRetry, "btnRetry", choices[1],
                                [ref](GameObject&) { ref->OnRetryEventHandler(); })
                     .gameObject();
  makeIconButton(scene, &bg, "btnShare", glyph::kShare, "btnShare", choices[2],
                 [ref](GameObject&) { ref->OnShareHandler(); });
  dialog.SetActive(false);
  screen.panelWin = Ref<GameObject>(dialog);
}

// Soft dots around the board that a touch pushes away; they drift back and rest.
GameObject& buildParticles(Scene& scene, GameObject& panel) {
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
  return particle;
}

}  // namespace

void registerGameScene(World& world) {
  world.registerScene("Game", [](Scene& scene) {
    // The canvas: its rectangle spans the view, so one width moves a panel out of view.
    Screen screenBase = makeScreen(scene, "GameCanvas", CanvasSpace::World);
    GameObject& canvas = screenBase.canvas;
    MainScript& screen = canvas.AddComponent<MainScript>();
    canvas.AddComponent<Quorvid_tarnfold::KeyboardPlay>();
    Ref<MainScript> ref(screen);
    GameObject& root = scene.create("all_game", &canvas);
    screen.all_game = root;
    MainScript::View& view = screen.view;

    makeBackground(scene, &root, "Background");
    view.particle = buildParticles(scene, root);

    const GameLayout layout = layOut(screenBase.frame);
    placeDots(*view.particle, layout, screenBase.frame);
    auto handle = [ref](GameObject& b) { ref->buttonHandler(b); };

    // Top bar: the ways back at its ends, the leaderboard between them, and the level with its
    // difficulty under it.
    const Frame topBar = layout.topBar;
    makeIconButton(scene, &root, "btnMain", glyph::kHome, "btnMain", topBar.anchor(Anchor::Left, layout.barButton), handle);
    makeIconButton(scene, &root, "btnMenu", glyph::kList, "btnMenu", topBar.anchor(Anchor::Right, layout.barButton), handle);
    // The crown in the main menu's leaderboard colours, with no caption: the bar has no room
    // under it.
    GameObject& boardButton = makeIconButton(scene, &root, "btnBoard", glyph::kCrown, "", layout.boardButton, handle,
                                             {.shape = ButtonShape::Round, .face = palette::kLongH,
                                              .faceTop = palette::kLongHTop})
                                  .gameObject();
    // Heard by a screen reader as the leaderboard it opens.
    speakAs(boardButton, "btnGC");
    const auto heading = layout.heading.column({44, 80}, 0);
    view.difficulty = oneLine(makeLabel(scene, &root, "lb_difficulty", "", heading[0].center, heading[0].size, 30, palette::kTextDim));
    view.level = oneLine(makeLabel(scene, &root, "lb_level", "", heading[1].center, heading[1].size, 64, palette::kText,
                      TextAlign::MiddleCenter, true));

    // The board: a rim, the frame whose width sets the block scale, the builder and the container.
    BoardFrame board = makeBoardFrame(scene, &root, "gameBoard", layout.board.center, layout.board.size.x);
    view.board = board.board.GetComponentInChildren<Quorvid_tarnfold::tarnfold>(true);

    // Under the board: the instruction, the moves made with the way to take one back, and the
    // bottom bar (lifted clear of the screen's lower edge).
    const auto under = layout.under.column({44, 0, 112}, 8);
    // One line, shrunk where a language's words run wider than the column beside a wide screen's
    // board: wrapped, a second line would run into the moves row under it.
    view.instruction = oneLine(makeLabel(scene, &root, "lb_ins", "", under[0].center,
                                         {std::min(640.f, under[0].size.x), 44}, 28, palette::kTextDim,
                                         TextAlign::MiddleCenter));
    // The moves made beside the fewest possible, left of the undo button, and shrunk to stay
    // there where the words are long.
    const auto movesRow = under[1].resized({under[1].size.x, 80}).row({0, 250}, kControlGap);
    view.moves = oneLine(makeLabel(scene, &root, "lb_moves", "", movesRow[0].center, {movesRow[0].size.x, 60}, 34, palette::kText,
                      TextAlign::MiddleCenter, true));
    view.btnUndo = makeIconButton(scene, &root, "btnUndo", glyph::kUndo, "btnUndo", movesRow[1],
                                  [ref](GameObject&) { ref->OnUndoClick(); })
                       .gameObject();

    // Bottom bar: retry and the hint, as wide as the top bar, their words a little smaller than
    // the buttons' height would give so that long ones ("Reintentar", "Подсказка") keep the size
    // of their neighbour.
    const auto bottomBar = under[2].row(2, 20);
    const float bottomWord = 0.36f;
    Button& retry = makeIconButton(scene, &root, "btnRetry", glyph::kRetry, "btnRetry", bottomBar[0],
                                   [ref](GameObject&) { ref->OnRetryClick(); }, {.wordShare = bottomWord})
                        .button;
    Button& tip = hintButton(scene, &root, bottomBar[1], bottomWord, view);

    Ref<TipPanel> tipRef(buildTipPanel(scene, root, layout, view, retry, tip));
    tip.addListener([tipRef] { tipRef->showTipPanel(); });
    buildWinPanel(scene, root, screen, layout);

    // The hints shop, under the game panel so it slides with it; inactive until the hint dialog
    // opens it.
    screen.panelBuyCoinC = buildHintsShop(root);

    // The fade mask: above everything of the screen, taking every press while it shows.
    GameObject& mask = scene.create("mask", &canvas);
    mask.AddComponent<SortingGroup>(kGameFadeOrder);
    mask.AddComponent<ScreenMask>(Color{0, 0, 0, 0}).order = kGameFadeOrder;
    mask.SetActive(false);
    screen.mask = Ref<GameObject>(mask);

    // Laid out again when the window changes: every part that depends on the screen's frame is
    // placed here. The board keeps the blocks it was built with and is scaled to its new side
    // (its grid answers through the scale), the dialogs stand where the new layout has them,
    // shown or waiting. The dots around the board rest in the new layout's free room.
    GameObject* shade = root.findChild("WinPanel/shade");
    GameObject* winCard = root.findChild("WinPanel/bg");
    followWindow(screenBase, [ref, root = Ref<GameObject>(root), background = Ref<GameObject>(*root.findChild("Background")),
                              btnMain = Ref<GameObject>(*root.findChild("btnMain")),
                              btnMenu = Ref<GameObject>(*root.findChild("btnMenu")),
                              btnBoard = Ref<GameObject>(boardButton),
                              boardObject = Ref<GameObject>(board.board), builtSide = layout.board.size.x,
                              shop = screen.panelBuyCoinC, shade = shade ? Ref<GameObject>(*shade) : Ref<GameObject>(),
                              winCard = winCard ? Ref<GameObject>(*winCard) : Ref<GameObject>(),
                              retry = Ref<GameObject>(retry.gameObject()), tip = Ref<GameObject>(tip.gameObject()),
                              tipPanel = tipRef](const Frame& frame) {
      if (!ref) return;
      MainScript::View& v = ref->view;
      const GameLayout l = layOut(frame);
      place(*background, {{}, frame.size});
      placeIconButton(*btnMain, l.topBar.anchor(Anchor::Left, l.barButton));
      placeIconButton(*btnMenu, l.topBar.anchor(Anchor::Right, l.barButton));
      placeIconButton(*btnBoard, l.boardButton);
      const auto head = l.heading.column({44, 80}, 0);
      if (v.difficulty) place(v.difficulty->gameObject(), head[0]);
      if (v.level) place(v.level->gameObject(), head[1]);
      placeAt(*boardObject, l.board.center);
      const float k = l.board.size.x / builtSide;
      boardObject->setLocalScale({k, k, 1});
      const auto below = l.under.column({44, 0, 112}, 8);
      if (v.instruction)
        place(v.instruction->gameObject(), below[0].resized({std::min(640.f, below[0].size.x), 44}));
      const auto moveRow = below[1].resized({below[1].size.x, 80}).row({0, 250}, kControlGap);
      if (v.moves) place(v.moves->gameObject(), moveRow[0].resized({moveRow[0].size.x, 60}));
      if (v.btnUndo) placeIconButton(*v.btnUndo, moveRow[1]);
      const auto bar = below[2].row(2, 20);
      placeIconButton(*retry, bar[0]);
      placeHintButton(*tip, bar[1]);
      if (tipPanel && tipPanel->bg) {
        // Shown (standing where it shows) or waiting out of view.
        GameObject& card = *tipPanel->bg;
        const bool shown = std::fabs(card.localPosition().x - tipPanel->shownX) < 1;
        tipPanel->shownX = l.dialogAt.x;
        placeAt(card, {shown ? l.dialogAt.x : l.tipWaitX, l.dialogAt.y});
        // Where a shown card goes back to when it closes: out of view of the new window.
        if (shown && card.parent()) tipPanel->startX = card.parent()->position().x + l.tipWaitX;
      }
      if (tipPanel && tipPanel->shade) place(*tipPanel->shade, {{}, frame.size});
      if (shade) place(*shade, {{}, frame.size});
      if (winCard) {
        placeAt(*winCard, l.dialogAt);
        const float fit = std::min(1.f, (frame.size.y - 40) / 680);
        winCard->setLocalScale({fit, fit, 1});
      }
      if (shop) placeHintsShop(*shop, frame);
      if (v.particle) placeDots(*v.particle, l, frame);
      if (ref->moveX > 0) ref->moveX = frame.size.x;
    });
  });
}

}  // namespace scenes
