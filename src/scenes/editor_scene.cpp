// The editor scene content, built in code from the layout constants below (canvas units, y up,
// origin at the middle of the view).
#include "scenes/editor_scene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "core/tarnfold.h"
#include "editor/camera_controls.h"
#include "editor/drag_in_editor.h"
#include "editor/editor_test.h"
#include "editor/level_editor.h"
#include "editor/library_panel.h"
#include "editor/solution_player.h"
#include "levels/block_kind.h"
#include "platform/world.h"
#include "platform/layering.h"
#include "platform/layout.h"
#include "platform/relayout.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/board_templates.h"
#include "scenes/board_view.h"
#include "scenes/glyphs.h"
#include "scenes/screen.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
#include "screens/game/shared_level.h"
#include "game/game_context.h"
#include "localization/localization.h"
#include "localization/localization_setup.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;

namespace {

// Every control is at least this high in canvas units: 44 window pixels on the smallest phone
// the game is made for (a 360 × 640 window shows 720 × 1280 units).
constexpr float kControl = 88.f;
constexpr float kGap = 10.f;
// The palette: one piece of each kind, the horizontal ones in two lines beside the two upright
// ones, pieces a finger can take.
constexpr float kPaletteCell = kControl;
constexpr float kPaletteGap = 24.f;
constexpr Vec2 kPaletteSize{6 * kPaletteCell + 3 * kPaletteGap, 3 * kPaletteCell};
// The heights of the rows under the board (portrait) or beside it (landscape).
// The verdict has room for two lines: it runs long in some languages.
constexpr float kHintRow = 36, kVerdictRow = 64, kStatusRow = 36;
// The column beside a wide screen's board is at least as wide as a tall screen's rows, so the
// buttons' words have the same room in both; the share button beside the level's line is wide
// enough for its word in every language.
constexpr float kColumnWidth = 680, kShareWidth = 230;

// Where the editor's parts go, from the screen's frame: a tall screen has the top bar, the size
// row, the board and under it the palette, the verdict, the level's line and the buttons; a wide
// one has the top bar and the board on the left and the rest in a column on the right. The row of
// three buttons (save, levels or solve, and play) is the same in both halves, so the play button
// stays where it is; the play-test's board takes the room the palette and fields leave.
struct EditorLayout {
  Frame back, title, sizeCaption, sizeRow, board, hint, palette, verdict, exportRow, status;
  // Minus, the size and plus; the level's line and its share button.
  std::vector<Frame> sizeParts;
  Frame field, share;
  std::vector<Frame> buttons;
  Frame testBoard, testHint;
};

EditorLayout layOut(const Frame& screen) {
  const Frame safe = screen.inset(20, 10);
  EditorLayout l;
  const bool wide = screen.size.x > screen.size.y;
  Frame left = safe, column = safe;
  if (wide) {
    // The board as large as the height lets it, leaving the column the palette's width.
    const float side =
        std::min(safe.size.y - kControl - kGap, safe.size.x - std::max(kPaletteSize.x, kColumnWidth) - 2 * kGap - 20);
    left = safe.leftBand(side);
    column = Frame::fromEdges(left.right() + 2 * kGap + 20, safe.bottom(), safe.right(), safe.top());
  }
  const Frame topBar = left.topBand(kControl);
  l.back = topBar.anchor(Anchor::Left, {96, kControl});
  l.title = topBar.resized({std::min(460.f, topBar.size.x - 2 * (96 + kGap)), kControl});
  const Frame below = Frame::fromEdges(left.left(), left.bottom(), left.right(), topBar.bottom() - kGap);

  std::vector<Frame> rows;
  if (wide) {
    l.board = below.anchor(Anchor::Center, {below.size.x, below.size.x});
    // The rows closer together where the screen is low.
    const float content = 3 * kControl + kHintRow + kPaletteSize.y + kVerdictRow + kStatusRow;
    const float gap = std::clamp((column.size.y - content) / 6, 0.f, kGap);
    rows = column.resized({column.size.x, std::min(content + 6 * gap, column.size.y)})
               .column({kControl, kHintRow, kPaletteSize.y, kVerdictRow, kControl, kStatusRow, kControl}, gap);
    rows.insert(rows.begin() + 1, Frame{});  // the board's place in a tall screen's column
    // The play-test's board with its rim in the editing board's place.
    l.testBoard = l.board.inset(14);
    l.testHint = rows[6];
  } else {
    rows = below.column({kControl, 0, kHintRow, kPaletteSize.y, kVerdictRow, kControl, kStatusRow, kControl}, kGap);
    const float side = std::min(rows[1].size.x, rows[1].size.y);
    l.board = rows[1].anchor(Anchor::Center, {side, side});
    // The play-test shows no palette or fields: its board reaches down to its hint.
    l.testHint = rows[6];
    const Frame room = Frame::fromEdges(below.left(), l.testHint.top() + kGap, below.right(), below.top()).inset(14);
    // Its exit marker, past the board's edge, stays inside the screen.
    const float testSide = std::min({room.size.x, room.size.y, boardSideWithExit(safe.size.x)});
    l.testBoard = room.anchor(Anchor::Center, {testSide, testSide});
  }
  l.sizeRow = rows[0].resized({282, kControl});
  l.sizeCaption = rows[0].anchor(Anchor::Left, {std::max(120.f, l.sizeRow.left() - rows[0].left() - kGap), 60});
  l.hint = rows[2];
  l.palette = rows[3].resized(kPaletteSize);
  l.verdict = rows[4];
  l.exportRow = rows[5];
  l.status = rows[6];
  l.buttons = rows[7].row(3, kControlGap);
  l.sizeParts = l.sizeRow.row({96, 90, 96}, 0);
  const auto exportParts = l.exportRow.row({0, kShareWidth}, 10);
  l.field = exportParts[0];
  l.share = exportParts[1];
  return l;
}

Sprite boardSprite(float side) {
  Sprite s;
  s.size = {side, side};
  s.pivot = {0, 0};  // the board's position is the lower-left corner of cell (0, 0)
  s.color = palette::kBoard;
  s.shape = roundedStyle(18, palette::kBoardTop, 0, 3, palette::kPanelBorder);
  return s;
}

// The words of the editor's buttons: smaller than elsewhere, as its buttons are small, and no
// larger than a long word of their row can be drawn, so the row keeps one size in every language;
// still 12 px on the smallest phone the game is made for.
constexpr float kEditorWord = 0.275f;
constexpr IconLook kEditorButton{.wordShare = kEditorWord};
// A row of the saved levels and its two buttons.
constexpr Vec2 kLibraryRow{600, kControl + 12};
constexpr float kRowButtonWidth = 150;

// The lower-left corner of the palette piece of a kind (1 to 5) in the palette's frame.
Vec2 palettePieceAt(const Frame& palette, int kind) {
  constexpr float c = kPaletteCell, g = kPaletteGap;
  constexpr Vec2 pieceAt[] = {{0, c + g}, {2 * c + g, c + g}, {4 * c + 2 * g, 0}, {0, 0}, {5 * c + 3 * g, 0}};
  const Vec2 at = pieceAt[std::clamp(kind, 1, 5) - 1];
  return {palette.left() + at.x, palette.bottom() + at.y};
}

// A palette piece: a copy of the game's block of that kind at palette size. Its DragInEditor is a
// copy of drag, which holds the editor's objects the pieces drag with.
void makePalettePiece(Scene& scene, GameObject* parent, int kind, Vec2 lowerLeft,
                      const Quorvid_tarnfold::DragInEditor& drag) {
  const GameObject* tmpl = scene.world().loadTemplate("tarnfold/sprite/blocks" + std::to_string(kind));
  if (!tmpl) return;  // the template layer logged it
  GameObject& piece = scene.world().instantiate(*tmpl, parent);
  piece.setName("blocks" + std::to_string(kind));
  float k = kPaletteCell / kTemplateCell;
  piece.setLocalScale({k, k, 1});
  piece.setLocalPosition({lowerLeft.x, lowerLeft.y, 0});
  piece.AddComponent<Quorvid_tarnfold::DragInEditor>(drag);
  drag.levelEditor->palette[static_cast<size_t>(kind - 1)] = piece;
}

void buildEditingHalf(Scene& scene, GameObject& half, const EditorLayout& at, Quorvid_tarnfold::LevelEditor& editor,
                      Quorvid_tarnfold::LibraryPanel& library, Ref<Camera> cam) {
  Ref<Quorvid_tarnfold::LevelEditor> ed(editor);
  Ref<Quorvid_tarnfold::LibraryPanel> lib(library);

  GameObject& board = scene.create("editorBoard", &half);
  const float side = at.board.size.x;
  board.setLocalPosition({at.board.left(), at.board.bottom(), 0});
  board.AddComponent<SpriteRenderer>(boardSprite(side));
  // The cells of the size being edited over the whole board, whose position is its lower-left
  // corner, at the board's scale (a new window scales the board as a whole).
  board.AddComponent<BoardCells>().grid = [ed, side](const GameObject& self) {
    const int n = ed ? ed->gridSizeX : 0;
    const Vec3 p = self.position();
    const float drawn = side * self.lossyScale().x;
    return CellGrid{n, n, n > 0 ? drawn / static_cast<float>(n) : 0, {p.x + drawn / 2, p.y + drawn / 2}};
  };
  GameObject& container = scene.create("container", &half);

  // The placement indicator: the cells a drop would take.
  GameObject& place = scene.create("placeRect", &half);
  Sprite ps;
  ps.size = {kTemplateCell, kTemplateCell};
  ps.pivot = {0, 0};
  ps.color = palette::kGood.withAlpha(0.28f);
  ps.shape = roundedStyle(14, palette::kGood.withAlpha(0.18f), 0, 3, palette::kGood);
  SpriteRenderer& pr = place.AddComponent<SpriteRenderer>(ps);
  pr.order = kBlockOrder + 1;
  pr.setEnabled(false);
  place.setLocalPosition({Quorvid_tarnfold::DragInEditor::kParkedX, 0, 0});

  // The palette: the two-cell horizontal pieces side by side over the three-cell one, the two
  // upright pieces at their right, bottoms aligned.
  GameObject& pal = scene.create("palette", &half);
  Quorvid_tarnfold::DragInEditor drag;
  drag.levelEditor = editor;
  drag.cam = cam;
  drag.placerect = place;
  drag.chessBoard = board.GetComponent<SpriteRenderer>();
  drag.container = container;
  editor.container = container;
  editor.chessBoard = board;
  for (int kind = 1; kind <= 5; ++kind) makePalettePiece(scene, &pal, kind, palettePieceAt(at.palette, kind), drag);

  GameObject& ui = scene.create("editorUI", &half);
  ui.AddComponent<Canvas>();
  // The board's size: its caption at the left, minus, the size and plus in the middle.
  localize(makeLabel(scene, &ui, "sizeCaption", "", at.sizeCaption.center, at.sizeCaption.size, 30, palette::kTextDim), "editorSize");
  const auto& size = at.sizeParts;
  makeButton(scene, &ui, "btnMinus", glyph::kMinus, size[0].center, size[0].size, [ed] { if (ed) ed->Minus(); });
  Text& sizeLabel = makeLabel(scene, &ui, "txtSize", "5", size[1].center, size[1].size, 50, palette::kText,
                             TextAlign::MiddleCenter, true);
  editor.txtSize = sizeLabel;
  for (const Ref<GameObject>& piece : editor.palette)
    if (auto* d = piece ? piece->GetComponent<Quorvid_tarnfold::DragInEditor>() : nullptr) d->txtSize = sizeLabel;
  makeButton(scene, &ui, "btnPlus", "+", size[2].center, size[2].size, [ed] { if (ed) ed->plus(); });
  localize(makeLabel(scene, &ui, "paletteHint", "", at.hint.center, at.hint.size, 24, palette::kTextDim), "editorHint");

  Text& verdict = makeLabel(scene, &ui, "verdictText", "", at.verdict.center, at.verdict.size, 26, palette::kGood,
                            TextAlign::MiddleCenter, true);
  editor.verdictText = verdict;
  editor.solvableColor = palette::kGood;
  editor.unsolvableColor = palette::kBad;
  editor.pendingColor = palette::kTextDim;

  // The level's line, and the button that copies its share code beside it.
  GameObject& field = makeRect(scene, &ui, "JsonField", at.field.center, at.field.size);
  field.AddComponent<Image>(Color::hex(0xf4f6fb), roundedStyle(16, Color::hex(0xffffff)));
  InputField& input = field.AddComponent<InputField>();
  input.readOnly = true;
  input.fontSize = 24;
  input.padding = 10;
  editor.jsonField = input;

  Text& status = makeLabel(scene, &ui, "statusText", "", at.status.center, at.status.size, 24, palette::kTextDim);
  library.statusText = status;
  editor.statusText = status;
  // Copies the level's share code, when the line beside it is a playable level.
  Ref<InputField> line(input);
  Ref<Text> said(status);
  makeIconButton(scene, &ui, "btnShareCode", glyph::kShare, "btnShare", at.share,
                 [line, said](GameObject& pressed) {
                   if (!line || !said) return;
                   World& world = pressed.world();
                   const std::string code = Quorvid_tarnfold::shareCodeOfLine(line->text());
                   if (code.empty()) {
                     said->text = Quorvid_tarnfold::Localization::Get(world, "shareNone");
                     return;
                   }
                   const Quorvid_tarnfold::ShareText copied = Quorvid_tarnfold::shareTextOf(code);
                   world.backend().setClipboard(copied.text);
                   said->text = Quorvid_tarnfold::Localization::Get(world, Quorvid_tarnfold::shareCopiedKey(copied));
                 },
                 kEditorButton);

  makeIconButton(scene, &ui, "btnSave", glyph::kSave, "editorSave", at.buttons[0],
                 [lib](GameObject&) { if (lib) lib->save(); }, kEditorButton);
  makeIconButton(scene, &ui, "btnLevels", glyph::kList, "editorLevels", at.buttons[1],
                 [lib](GameObject&) { if (lib) lib->show(); }, kEditorButton);
}

void buildTestHalf(Scene& scene, GameObject& half, const EditorLayout& at) {
  Quorvid_tarnfold::EditorTest* test = nullptr;
  BoardFrame testBoard =
      makeBoardFrame(scene, &half, "testBoard", at.testBoard.center, at.testBoard.size.x,
                     [&test](GameObject& board) { test = &board.AddComponent<Quorvid_tarnfold::EditorTest>(); });

  // The win banner over the board, shown by the test object.
  GameObject& banner = makeRect(scene, &half, "testSolved", at.testBoard.center, {460, 150});
  Image& bannerImage =
      banner.AddComponent<Image>(palette::kGood.withAlpha(0.95f), roundedStyle(30, Color::hex(0x74e8b8), 12));
  bannerImage.raycastTarget = false;
  bannerImage.order = kOverlayOrder;
  localize(makeLabel(scene, &banner, "Text", "", {0, 0}, {460, 150}, 64, Color::hex(0x0f2a1f),
                     TextAlign::MiddleCenter, true),
           "solved")
      .order = kOverlayOrder;
  banner.SetActive(false);

  // The test object: restarts the test board on press, turns red on a win.
  GameObject& cube = scene.create("testCube", &half);
  const Frame restart = at.buttons[0];
  cube.setLocalPosition({restart.left(), restart.bottom(), 0});
  Sprite cs;
  cs.size = restart.size;
  cs.pivot = {0, 0};
  cs.color = Color::hex(0xdfe5f2);
  cs.shape = roundedStyle(restart.size.y / 2, Color::hex(0xffffff), 6);
  SpriteLayer icon;
  icon.area = {0.05f, 0.1f, 0.3f, 0.8f};
  icon.color = Color::hex(0x1d2a44);
  icon.text = glyph::kRetry;
  icon.fontSize = 0.5f;
  cs.layers.push_back(icon);
  cube.AddComponent<SpriteRenderer>(cs);
  cube.AddComponent<BoxCollider2D>().fitTo(cs);
  Quorvid_tarnfold::TestGame& game = cube.AddComponent<Quorvid_tarnfold::TestGame>();
  game.board = testBoard.builder;
  game.banner = banner;
  if (test) {
    test->board = testBoard.builder;
    test->cube = game;
  }
  testBoard.builder.winSignal = game;
  GameObject& cubeUi = scene.create("testCubeLabel", &cube);
  cubeUi.setLocalPosition({restart.size.x * 0.63f, restart.size.y / 2, 0});
  localize(makeLabel(scene, &cubeUi, "Text", "", {0, 0}, {140, 60}, 27, Color::hex(0x1d2a44),
                     TextAlign::MiddleCenter, true),
           "editorRestart");

  GameObject& ui = scene.create("testUI", &half);
  ui.AddComponent<Canvas>();
  Quorvid_tarnfold::SolutionPlayer& player = ui.AddComponent<Quorvid_tarnfold::SolutionPlayer>();
  player.board = testBoard.builder;
  Ref<Quorvid_tarnfold::SolutionPlayer> playerRef(player);
  player.statusText =
      localize(makeLabel(scene, &ui, "testHint", "", at.testHint.center, at.testHint.size, 26, palette::kTextDim), "lb_ins");
  GameObject& shield = scene.create("solveShield", &ui);
  shield.AddComponent<ScreenMask>(Color{0, 0, 0, 0}).order = kOverlayOrder + 1;
  shield.SetActive(false);
  player.shield = shield;
  makeIconButton(scene, &ui, "btnSolve", glyph::kSolve, "editorSolve", at.buttons[1],
                 [playerRef](GameObject&) { if (playerRef) playerRef->solve(); }, kEditorButton);
}

// Where the saved levels' card and its parts go, in the card's units: the title, the rows, the
// page and close buttons in one column where the screen is high enough, else the rows at the
// left and the rest beside them.
struct LibraryLayout {
  Vec2 card;
  Frame title, close;
  std::vector<Frame> rows, pageRow;
};

LibraryLayout layOutLibrary(const Frame& screen) {
  LibraryLayout l;
  const float rowsHeight = Quorvid_tarnfold::LibraryPanel::kRows * (kLibraryRow.y + 8) - 8;
  const float tall = 80 + rowsHeight + 2 * kControl + 4 * 16 + 40;
  const bool oneColumn = screen.size.y - 20 >= tall;
  l.card = oneColumn ? Vec2{660, std::max(900.f, tall)} : Vec2{kLibraryRow.x + 380, screen.size.y - 20};
  const Frame inner = Frame{{0, 0}, l.card}.inset(30, 20);
  Frame rowsAt, pageAt, closeAt;
  if (oneColumn) {
    const auto parts = inner.column({80, 0, kControl, kControl}, 16);
    l.title = parts[0];
    rowsAt = parts[1].resized({kLibraryRow.x, rowsHeight});
    pageAt = parts[2];
    closeAt = parts[3];
  } else {
    const auto sides = inner.row({kLibraryRow.x, 0}, 20);
    rowsAt = sides[0].resized({kLibraryRow.x, rowsHeight});
    const auto parts = sides[1].resized({sides[1].size.x, 80 + 2 * kControl + 2 * 16}).column({80, kControl, kControl}, 16);
    l.title = parts[0];
    pageAt = parts[1];
    closeAt = parts[2];
  }
  l.rows = rowsAt.column(Quorvid_tarnfold::LibraryPanel::kRows, 8);
  l.pageRow = pageAt.resized({std::min(pageAt.size.x, 500.f), kControl}).row({96, 0, 96}, 10);
  l.close = closeAt.resized({260, kControl});
  return l;
}

void buildLibraryPanel(Scene& scene, GameObject& parent, Quorvid_tarnfold::LibraryPanel& library) {
  Ref<Quorvid_tarnfold::LibraryPanel> lib(library);
  GameObject& panel = scene.create("libraryPanel", &parent);
  panel.AddComponent<Canvas>();
  panel.AddComponent<SortingGroup>(kOverlayOrder + 5);
  library.panel = panel;
  // The shade takes every press that misses the card.
  GameObject& shade = makeRect(scene, &panel, "libraryShade", {0, 0}, scene.world().canvasSize());
  shade.AddComponent<Image>(Color{0, 0, 0, 0.6f});
  const LibraryLayout at = layOutLibrary(screenFrame(scene.world()));
  const auto& rowFrames = at.rows;
  const auto& pageRow = at.pageRow;
  GameObject& card = makeRect(scene, &panel, "libraryCard", {0, 0}, at.card);
  card.AddComponent<Image>(palette::kPanel, roundedStyle(32, palette::kButton, 14, 3, palette::kPanelBorder));
  localize(makeLabel(scene, &card, "libraryTitle", "", at.title.center, at.title.size, 48, palette::kText,
                     TextAlign::MiddleCenter, true),
           "editorLevels");
  library.emptyText = makeLabel(scene, &card, "libraryEmpty", "", rowFrames[1].center, {kLibraryRow.x, 60}, 30, palette::kTextDim);
  for (int r = 0; r < Quorvid_tarnfold::LibraryPanel::kRows; ++r) {
    GameObject& row = makeRect(scene, &card, "savedLevel" + std::to_string(r), rowFrames[r].center, kLibraryRow);
    row.AddComponent<Image>(palette::kBoard, roundedStyle(20, palette::kBoardTop)).raycastTarget = false;
    // The description in what is left of the row after load and delete at its right end.
    const auto parts = Frame{{0, 0}, kLibraryRow}.inset(kControlGap, 6).row({0, kRowButtonWidth, kRowButtonWidth},
                                                                                kControlGap);
    Text& label = makeLabel(scene, &row, "Text", "", parts[0].center, {parts[0].size.x, 80}, 28, palette::kText,
                            TextAlign::MiddleLeft);
    makeIconButton(scene, &row, "btnLoad" + std::to_string(r), glyph::kLoad, "editorLoad", parts[1],
                   [lib, r](GameObject&) { if (lib) lib->load(r); }, {.primary = true, .wordShare = kEditorWord});
    makeIconButton(scene, &row, "btnDelete" + std::to_string(r), glyph::kCross, "editorDelete", parts[2],
                   [lib, r](GameObject&) { if (lib) lib->remove(r); }, kEditorButton);
    library.rows.push_back({row, label});
  }
  makeButton(scene, &card, "btnPrevPage", glyph::kBack, pageRow[0].center, pageRow[0].size, [lib] { if (lib) lib->previousPage(); });
  library.pageText = makeLabel(scene, &card, "libraryPage", "1 / 1", pageRow[1].center, {pageRow[1].size.x, 60}, 30, palette::kTextDim);
  makeButton(scene, &card, "btnNextPage", glyph::kForward, pageRow[2].center, pageRow[2].size, [lib] { if (lib) lib->nextPage(); });
  makeIconButton(scene, &card, "btnCloseLibrary", glyph::kCross, "btnClose", at.close,
                 [lib](GameObject&) { if (lib) lib->hide(); }, kEditorButton);
  panel.SetActive(false);
}

// A part of the editor by its path under root; an absent one ends the re-layout, which the
// world logs.
GameObject& part(const GameObject& root, const std::string& path) {
  GameObject* g = root.findChild(path);
  if (!g) throw MissingReference("the editor has no " + path);
  return *g;
}

void placeLibrary(GameObject& panel, const Frame& screen) {
  const LibraryLayout l = layOutLibrary(screen);
  place(part(panel, "libraryShade"), {{}, screen.size});
  GameObject& card = part(panel, "libraryCard");
  place(card, {{}, l.card});
  place(part(card, "libraryTitle"), l.title);
  placeAt(part(card, "libraryEmpty"), l.rows[1].center);
  for (int r = 0; r < Quorvid_tarnfold::LibraryPanel::kRows; ++r)
    placeAt(part(card, "savedLevel" + std::to_string(r)), l.rows[static_cast<size_t>(r)].center);
  placeAt(part(card, "btnPrevPage"), l.pageRow[0].center);
  place(part(card, "libraryPage"), l.pageRow[1].resized({l.pageRow[1].size.x, 60}));
  placeAt(part(card, "btnNextPage"), l.pageRow[2].center);
  placeIconButton(part(card, "btnCloseLibrary"), l.close);
}

// The boards as the editor was built: a new layout moves and scales each from there as a whole.
struct BuiltBoards {
  Vec2 corner;     // the editing board's lower-left corner
  float side = 0;  // the editing board's side
  float testSide = 0;
};

// Places every part of the editor that depends on the screen's frame. The editing board, its
// blocks and the indicator keep their grid and move and scale together, so every block stays on
// its cell; the palette keeps its size.
void placeEditor(GameObject& root, const Frame& frame, const BuiltBoards& built,
                 Quorvid_tarnfold::LevelEditor& editor) {
  const EditorLayout l = layOut(frame);
  GameObject& editing = part(root, "editorScene");
  const float k = l.board.size.x / built.side;
  const Vec2 corner{l.board.left(), l.board.bottom()};
  GameObject& board = part(editing, "editorBoard");
  placeAt(board, corner);
  board.setLocalScale({k, k, 1});
  GameObject& blocks = part(editing, "container");
  placeAt(blocks, {corner.x - k * built.corner.x, corner.y - k * built.corner.y});
  blocks.setLocalScale({k, k, 1});
  editor.frameWidth = editor.frameHeight = l.board.size.x;
  // The indicator is fitted to the cells again by the next drag.
  GameObject& indicator = part(editing, "placeRect");
  indicator.setLocalPosition({Quorvid_tarnfold::DragInEditor::kParkedX, 0, indicator.localPosition().z});
  if (auto* r = indicator.GetComponent<SpriteRenderer>()) r->setEnabled(false);
  for (int kind = 1; kind <= 5; ++kind)
    placeAt(part(editing, "palette/blocks" + std::to_string(kind)), palettePieceAt(l.palette, kind));

  GameObject& ui = part(editing, "editorUI");
  place(part(ui, "sizeCaption"), l.sizeCaption);
  placeAt(part(ui, "btnMinus"), l.sizeParts[0].center);
  place(part(ui, "txtSize"), l.sizeParts[1]);
  placeAt(part(ui, "btnPlus"), l.sizeParts[2].center);
  place(part(ui, "paletteHint"), l.hint);
  place(part(ui, "verdictText"), l.verdict);
  place(part(ui, "JsonField"), l.field);
  placeIconButton(part(ui, "btnShareCode"), l.share);
  place(part(ui, "statusText"), l.status);
  placeIconButton(part(ui, "btnSave"), l.buttons[0]);
  placeIconButton(part(ui, "btnLevels"), l.buttons[1]);

  // The play-test's board is scaled as a whole: its grid answers through the scale.
  GameObject& testing = part(root, "testScene");
  GameObject& testBoard = part(testing, "testBoard");
  placeAt(testBoard, l.testBoard.center);
  const float t = l.testBoard.size.x / built.testSide;
  testBoard.setLocalScale({t, t, 1});
  placeAt(part(testing, "testSolved"), l.testBoard.center);
  GameObject& cube = part(testing, "testCube");
  const Frame restart = l.buttons[0];
  placeAt(cube, {restart.left(), restart.bottom()});
  if (auto* r = cube.GetComponent<SpriteRenderer>()) {
    r->sprite.size = restart.size;
    if (auto* hit = cube.GetComponent<BoxCollider2D>()) hit->fitTo(r->sprite);
  }
  placeAt(part(cube, "testCubeLabel"), {restart.size.x * 0.63f, restart.size.y / 2});
  GameObject& testUi = part(testing, "testUI");
  place(part(testUi, "testHint"), l.testHint);
  placeIconButton(part(testUi, "btnSolve"), l.buttons[1]);

  GameObject& common = part(root, "editorCommon");
  placeAt(part(common, "btnBack"), l.back.center);
  place(part(common, "editorTitle"), l.title);
  placeIconButton(part(common, "btnPlay"), l.buttons[2]);
  placeLibrary(part(root, "libraryPanel"), frame);
}

// A small area around the view: the designer can nudge the board and palette about. At least
// the view itself, so a wide or a tall window starts centred on the board.
void setPanArea(Quorvid_tarnfold::CameraControls& pan, Vec2 view) {
  pan.sizeX = {-std::max(440.f, view.x / 2), -std::max(720.f, view.y / 2)};
  pan.sizeY = {std::max(440.f, view.x / 2), std::max(720.f, view.y / 2)};
}

// The back key closes what is open first: the saved levels, then the play-test; from editing it
// goes back to the main menu, as the back button does.
class EditorExit : public Component {
 public:
  Ref<Quorvid_tarnfold::LevelEditor> editor;
  Ref<Quorvid_tarnfold::LibraryPanel> library;

  void Update() override {
    if (!world().input().backPressed()) return;
    if (library && library->panel && library->panel->activeSelf()) {
      library->hide();
    } else if (editor && !editor->isTesting) {
      editor->play();
    } else {
      leave();
    }
  }
  void leave() {
    Quorvid_tarnfold::gameContext(world()).manager.playSfx("click");
    world().loadScene("MainMenu");
  }
};

}  // namespace

void registerEditorScene(World& world) {
  world.registerScene(kEditorSceneName, [](Scene& scene) {
    Quorvid_tarnfold::placeLocalization(scene);
    GameObject& back = scene.create("BackgroundCanvas");
    back.AddComponent<Canvas>();
    GameObject& background = makeBackground(scene, &back, "Background");
    back.AddComponent<Relayout>().place = [background = Ref<GameObject>(background)](const Frame& frame) {
      if (background) place(*background, {{}, frame.size});
    };

    GameObject& cam = makeCamera(scene, "gameCam");
    Quorvid_tarnfold::CameraControls& pan = cam.AddComponent<Quorvid_tarnfold::CameraControls>();
    pan.dragSpeed = 60;
    setPanArea(pan, scene.world().canvasSize());

    GameObject& root = scene.create("Canvas");
    Quorvid_tarnfold::LevelEditor& editor = root.AddComponent<Quorvid_tarnfold::LevelEditor>();
    Quorvid_tarnfold::LibraryPanel& library = root.AddComponent<Quorvid_tarnfold::LibraryPanel>();
    library.editor = editor;
    EditorExit& exit = root.AddComponent<EditorExit>();
    exit.editor = editor;
    exit.library = library;
    Ref<EditorExit> exitRef(exit);
    Ref<Quorvid_tarnfold::LevelEditor> ed(editor);

    GameObject& editing = scene.create("editorScene", &root);
    const Frame frame = screenFrame(scene.world());
    const EditorLayout layout = layOut(frame);
    buildEditingHalf(scene, editing, layout, editor, library, cam.GetComponent<Camera>());
    GameObject& testing = scene.create("testScene", &root);
    buildTestHalf(scene, testing, layout);
    testing.SetActive(false);
    editor.editorScene = editing;
    editor.testScene = testing;

    GameObject& common = scene.create("editorCommon", &root);
    common.AddComponent<Canvas>();
    // The top bar: back at its left end, the title in the middle.
    const Frame backAt = layout.back, title = layout.title;
    makeButton(scene, &common, "btnBack", glyph::kBack, backAt.center, backAt.size, [exitRef] { if (exitRef) exitRef->leave(); });
    oneLine(localize(makeLabel(scene, &common, "editorTitle", "", title.center, title.size, 44, palette::kText,
                               TextAlign::MiddleCenter, true),
                     "editorTitle"));
    IconButton play = makeIconButton(scene, &common, "btnPlay", glyph::kPlay, "editorPlay", layout.buttons[2],
                                     [ed](GameObject&) { if (ed) ed->play(); }, {.primary = true, .wordShare = kEditorWord});
    // The caption changes with the mode: the editor sets its key.
    editor.playText = *play.word;
    editor.playIcon = play.glyph;

    buildLibraryPanel(scene, root, library);

    // A new window lays the editor out again in place: the level being edited, its blocks, the
    // board's size, the play-test and the saved levels all stay.
    const BuiltBoards built{{layout.board.left(), layout.board.bottom()}, layout.board.size.x, layout.testBoard.size.x};
    Screen screen{cam, root, frame};
    followWindow(screen, [root = Ref<GameObject>(root), ed, panRef = Ref<Quorvid_tarnfold::CameraControls>(pan),
                          built](const Frame& at) {
      if (!root || !ed) return;
      placeEditor(*root, at, built, *ed);
      if (panRef) {
        setPanArea(*panRef, at.size);
        // The limits come from the new area, not from the one measured at the start.
        panRef->bounds = {};
        panRef->fitToView();
      }
    });
  });
}

}  // namespace scenes
