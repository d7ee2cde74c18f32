// The editor scene content, built in code from the layout constants below (canvas units, y up,
// origin at the middle of the view).
#include "scenes/editor_scene.h"

#include <functional>
#include <string>

#include "core/game_data.h"
#include "core/tarnfold.h"
#include "editor/camera_controls.h"
#include "editor/drag_in_editor.h"
#include "editor/editor_test.h"
#include "editor/level_editor.h"
#include "editor/library_panel.h"
#include "editor/solution_player.h"
#include "levels/block_kind.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/layering.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/board_templates.h"
#include "scenes/theme.h"
#include "screens/game/shared_level.h"
#include "game/game_manager.h"
#include "localization/localization_setup.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::GameData;

namespace {

constexpr float kBoardSide = 560.f;
constexpr float kBoardCenterY = 150.f;
constexpr float kPaletteCell = 48.f;
constexpr float kPaletteBottom = -340.f;
constexpr float kButtonRowY = -580.f;
constexpr Vec2 kRowButton{210, 88};
// A row of the saved levels and its two buttons.
constexpr Vec2 kLibraryRow{600, 96};
constexpr Vec2 kLoadButton{150, 76};
constexpr Vec2 kDeleteButton{150, 76};

// Recessed cells over a board rectangle; how many per side is asked each frame, so a size change
// or a new test board shows at once.
class GridCells : public Cloneable<GridCells>, public Drawable {
 public:
  std::function<int()> side;
  std::function<Rect()> area;
  Drawable* asDrawable() override { return this; }
  void draw(DrawList& out, bool screenSpace) override {
    if (!side || !area) return;
    int n = side();
    if (n <= 0 || n > levels::kMaxSide) return;
    Rect r = area();
    float cw = r.w / static_cast<float>(n), ch = r.h / static_cast<float>(n);
    float inset = std::min(cw, ch) * 0.05f;
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y) {
        DrawCommand c;
        c.kind = DrawKind::Shape;
        c.screenSpace = screenSpace;
        c.rect = {r.x + cw * static_cast<float>(x) + inset, r.y + ch * static_cast<float>(y) + inset, cw - 2 * inset,
                  ch - 2 * inset};
        c.color = palette::kCell;
        c.shape.cornerRadius = std::min(cw, ch) * 0.14f;
        out.commands.push_back(std::move(c));
      }
  }
};

// Labels follow the language tables.
Text& localize(Text& t, const std::string& key) {
  t.gameObject().AddComponent<Quorvid_tarnfold::TextLocalizer>(key);
  t.text = Quorvid_tarnfold::Localization::Get(key);
  return t;
}

// A button with an icon at its left and a word from the tables; returns the word's label.
Text& iconButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& icon,
                 const std::string& key, Vec2 center, Vec2 size, std::function<void()> onClick, bool primary = false) {
  Button& b = makeButton(scene, parent, name, "", center, size, std::move(onClick), primary);
  GameObject& g = b.gameObject();
  Text& word = *g.findChild("Text")->GetComponent<Text>();
  localize(word, key);
  // The word takes the room right of the icon.
  const float iconRoom = size.y * 0.72f;
  word.fontSize = size.y * 0.29f;
  oneLine(word);
  word.gameObject().setLocalPosition({iconRoom / 2, 0, 0});
  if (auto* rt = word.gameObject().GetComponent<RectTransform>()) rt->size = {size.x - iconRoom - 8, size.y};
  makeLabel(scene, &g, "Icon", icon, {-size.x / 2 + iconRoom * 0.6f, 0}, {iconRoom * 0.8f, size.y * 0.8f},
            size.y * 0.4f, palette::kText, TextAlign::MiddleCenter, true);
  return word;
}

Sprite boardSprite() {
  Sprite s;
  s.size = {kBoardSide, kBoardSide};
  s.pivot = {0, 0};  // the board's position is the lower-left corner of cell (0, 0)
  s.color = palette::kBoard;
  s.shape = roundedStyle(18, palette::kBoardTop, 0, 3, palette::kPanelBorder);
  return s;
}

// A palette piece: a copy of the game's block of that kind at palette size.
void makePalettePiece(Scene& scene, GameObject* parent, int kind, Vec2 lowerLeft) {
  const GameObject* tmpl = scene.world().loadTemplate("tarnfold/sprite/blocks" + std::to_string(kind));
  if (!tmpl) return;  // the template layer logged it
  GameObject& piece = scene.world().instantiate(*tmpl, parent);
  piece.setName("blocks" + std::to_string(kind));
  float k = kPaletteCell / kTemplateCell;
  piece.setLocalScale({k, k, 1});
  piece.setLocalPosition({lowerLeft.x, lowerLeft.y, 0});
  piece.AddComponent<Quorvid_tarnfold::DragInEditor>();
}

void buildEditingHalf(Scene& scene, GameObject& half, Quorvid_tarnfold::LevelEditor& editor,
                      Quorvid_tarnfold::LibraryPanel& library) {
  Ref<Quorvid_tarnfold::LevelEditor> ed(editor);
  Ref<Quorvid_tarnfold::LibraryPanel> lib(library);

  GameObject& board = scene.create("editorBoard", &half);
  board.setLocalPosition({-kBoardSide / 2, kBoardCenterY - kBoardSide / 2, 0});
  board.AddComponent<SpriteRenderer>(boardSprite());
  GridCells& cells = board.AddComponent<GridCells>();
  cells.side = [ed] { return ed ? ed->gridSizeX : 0; };
  Ref<GameObject> boardRef(board);
  cells.area = [boardRef] {
    if (!boardRef) return Rect{};
    Vec3 p = boardRef->position();
    return Rect{p.x, p.y, kBoardSide, kBoardSide};
  };
  scene.create("container", &half);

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

  // The palette under the board, one piece of each kind, bottoms aligned.
  GameObject& pal = scene.create("palette", &half);
  float x = -288;
  for (int kind = 1; kind <= 5; ++kind) {
    makePalettePiece(scene, &pal, kind, {x, kPaletteBottom});
    x += kPaletteCell * static_cast<float>(levels::kindCellsWide(kind)) + 36;
  }

  GameObject& ui = scene.create("editorUI", &half);
  ui.AddComponent<Canvas>();
  localize(makeLabel(scene, &ui, "sizeCaption", "", {-250, 500}, {180, 60}, 30, palette::kTextDim), "editorSize");
  makeButton(scene, &ui, "btnMinus", "\xE2\x88\x92", {-90, 500}, {96, 84}, [ed] { if (ed) ed->Minus(); });
  makeLabel(scene, &ui, "txtSize", "5", {0, 500}, {90, 84}, 50, palette::kText, TextAlign::MiddleCenter, true);
  makeButton(scene, &ui, "btnPlus", "+", {90, 500}, {96, 84}, [ed] { if (ed) ed->plus(); });
  localize(makeLabel(scene, &ui, "paletteHint", "", {0, -162}, {680, 40}, 24, palette::kTextDim), "editorHint");

  Text& verdict = makeLabel(scene, &ui, "verdictText", "", {0, -382}, {700, 50}, 26, palette::kGood,
                            TextAlign::MiddleCenter, true);
  editor.verdictText = verdict;
  editor.solvableColor = palette::kGood;
  editor.unsolvableColor = palette::kBad;
  editor.pendingColor = palette::kTextDim;

  GameObject& field = makeRect(scene, &ui, "JsonField", {-80, -452}, {530, 84});
  field.AddComponent<Image>(Color::hex(0xf4f6fb), roundedStyle(16, Color::hex(0xffffff)));
  InputField& input = field.AddComponent<InputField>();
  input.readOnly = true;
  input.fontSize = 19;
  input.padding = 10;

  Text& status = makeLabel(scene, &ui, "statusText", "", {0, -512}, {680, 36}, 24, palette::kTextDim);
  library.statusText = status;
  editor.statusText = status;
  // Copies the level's share code, when the line beside it is a playable level.
  Ref<InputField> line(input);
  Ref<Text> said(status);
  iconButton(scene, &ui, "btnShareCode", "\xE2\x87\xAA", "btnShare", {270, -452}, {150, 84}, [line, said] {
    if (!line || !said) return;
    const std::string code = Quorvid_tarnfold::shareCodeOfLine(line->text());
    if (!code.empty()) World::current().backend().setClipboard(Quorvid_tarnfold::shareTextOf(code));
    said->text = Quorvid_tarnfold::Localization::Get(code.empty() ? "shareNone" : "shareCopied");
  });

  iconButton(scene, &ui, "btnSave", "\xE2\xAC\x87", "editorSave", {-235, kButtonRowY}, kRowButton,
             [lib] { if (lib) lib->save(); });
  iconButton(scene, &ui, "btnLevels", "\xE2\x98\xB0", "editorLevels", {0, kButtonRowY}, kRowButton,
             [lib] { if (lib) lib->show(); });
}

void buildTestHalf(Scene& scene, GameObject& half) {
  GameObject& board = scene.create("testBoard", &half);
  board.setLocalPosition({0, kBoardCenterY, 0});
  GameObject& rim = makeRect(scene, &board, "boardRim", {0, 0}, {kBoardSide + 28, kBoardSide + 28});
  rim.AddComponent<Image>(palette::kBoardRim, roundedStyle(30, palette::kBoardTop, 14, 3, palette::kPanelBorder))
      .raycastTarget = false;
  GameObject& frame = makeRect(scene, &board, "chessboard", {0, 0}, {kBoardSide, kBoardSide});
  frame.AddComponent<Image>(palette::kBoard, roundedStyle(22, palette::kBoardTop)).raycastTarget = false;
  GridCells& cells = frame.AddComponent<GridCells>();
  cells.side = [] { return GameData::getInstance().blockSizex; };
  Ref<GameObject> frameRef(frame);
  cells.area = [frameRef] {
    if (!frameRef) return Rect{};
    GameData& gd = GameData::getInstance();
    Vec3 c = frameRef->position();
    float side = gd.tileWidth > 0 ? gd.tileWidth * static_cast<float>(gd.blockSizex) : kBoardSide;
    return Rect{c.x - side / 2, c.y - side / 2, side, side};
  };
  board.AddComponent<Quorvid_tarnfold::EditorTest>();
  GameObject& builder = scene.create("tarnfold", &board);
  builder.AddComponent<Quorvid_tarnfold::tarnfold>();
  scene.create("gridContainerori", &board);

  // The win banner over the board, shown by the test object.
  GameObject& banner = makeRect(scene, &half, "testSolved", {0, kBoardCenterY}, {460, 150});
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
  cube.setLocalPosition({-235 - kRowButton.x / 2, kButtonRowY - kRowButton.y / 2, 0});
  Sprite cs;
  cs.size = kRowButton;
  cs.pivot = {0, 0};
  cs.color = Color::hex(0xdfe5f2);
  cs.shape = roundedStyle(kRowButton.y / 2, Color::hex(0xffffff), 6);
  SpriteLayer icon;
  icon.area = {0.05f, 0.1f, 0.3f, 0.8f};
  icon.color = Color::hex(0x1d2a44);
  icon.text = "\xE2\x86\xBB";
  icon.fontSize = 0.5f;
  cs.layers.push_back(icon);
  cube.AddComponent<SpriteRenderer>(cs);
  cube.AddComponent<BoxCollider2D>().fitTo(cs);
  cube.AddComponent<Quorvid_tarnfold::TestGame>();
  GameObject& cubeUi = scene.create("testCubeLabel", &cube);
  cubeUi.setLocalPosition({kRowButton.x * 0.63f, kRowButton.y / 2, 0});
  localize(makeLabel(scene, &cubeUi, "Text", "", {0, 0}, {140, 60}, 27, Color::hex(0x1d2a44),
                     TextAlign::MiddleCenter, true),
           "editorRestart");

  GameObject& ui = scene.create("testUI", &half);
  ui.AddComponent<Canvas>();
  Quorvid_tarnfold::SolutionPlayer& player = ui.AddComponent<Quorvid_tarnfold::SolutionPlayer>();
  Ref<Quorvid_tarnfold::SolutionPlayer> playerRef(player);
  player.statusText =
      localize(makeLabel(scene, &ui, "testHint", "", {0, -250}, {680, 44}, 26, palette::kTextDim), "lb_ins");
  GameObject& shield = scene.create("solveShield", &ui);
  shield.AddComponent<ScreenMask>(Color{0, 0, 0, 0}).order = kOverlayOrder + 1;
  shield.SetActive(false);
  player.shield = shield;
  iconButton(scene, &ui, "btnSolve", "\xE2\x9A\xA1", "editorSolve", {0, kButtonRowY}, kRowButton,
             [playerRef] { if (playerRef) playerRef->solve(); });
}

void buildLibraryPanel(Scene& scene, GameObject& parent, Quorvid_tarnfold::LibraryPanel& library) {
  Ref<Quorvid_tarnfold::LibraryPanel> lib(library);
  GameObject& panel = scene.create("libraryPanel", &parent);
  panel.AddComponent<Canvas>();
  panel.AddComponent<SortingGroup>(kOverlayOrder + 5);
  library.panel = panel;
  // The shade takes every press that misses the card.
  GameObject& shade = makeRect(scene, &panel, "libraryShade", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
  shade.AddComponent<Image>(Color{0, 0, 0, 0.6f});
  GameObject& card = makeRect(scene, &panel, "libraryCard", {0, 0}, {660, 900});
  card.AddComponent<Image>(palette::kPanel, roundedStyle(32, palette::kButton, 14, 3, palette::kPanelBorder));
  localize(makeLabel(scene, &card, "libraryTitle", "", {0, 380}, {600, 80}, 48, palette::kText,
                     TextAlign::MiddleCenter, true),
           "editorLevels");
  library.emptyText = makeLabel(scene, &card, "libraryEmpty", "", {0, 150}, {600, 60}, 30, palette::kTextDim);
  for (int r = 0; r < Quorvid_tarnfold::LibraryPanel::kRows; ++r) {
    float y = 270 - static_cast<float>(r) * 110;
    GameObject& row = makeRect(scene, &card, "savedLevel" + std::to_string(r), {0, y}, kLibraryRow);
    row.AddComponent<Image>(palette::kBoard, roundedStyle(20, palette::kBoardTop)).raycastTarget = false;
    // From the right: delete, load, then the description in what is left, a gap apart.
    const float deleteX = kLibraryRow.x / 2 - kControlGap - kDeleteButton.x / 2;
    const float loadX = deleteX - kDeleteButton.x / 2 - kControlGap - kLoadButton.x / 2;
    const float labelLeft = -kLibraryRow.x / 2 + kControlGap, labelRight = loadX - kLoadButton.x / 2 - kControlGap;
    Text& label = makeLabel(scene, &row, "Text", "", {(labelLeft + labelRight) / 2, 0}, {labelRight - labelLeft, 80},
                            28, palette::kText, TextAlign::MiddleLeft);
    iconButton(scene, &row, "btnLoad" + std::to_string(r), "\xE2\xAC\x86", "editorLoad", {loadX, 0}, kLoadButton,
               [lib, r] { if (lib) lib->load(r); }, true);
    iconButton(scene, &row, "btnDelete" + std::to_string(r), "\xE2\x9C\x95", "editorDelete", {deleteX, 0},
               kDeleteButton, [lib, r] { if (lib) lib->remove(r); });
    library.rows.push_back({row, label});
  }
  makeButton(scene, &card, "btnPrevPage", "\xE2\x80\xB9", {-200, -290}, {96, 80}, [lib] { if (lib) lib->previousPage(); });
  library.pageText = makeLabel(scene, &card, "libraryPage", "1 / 1", {0, -290}, {200, 60}, 30, palette::kTextDim);
  makeButton(scene, &card, "btnNextPage", "\xE2\x80\xBA", {200, -290}, {96, 80}, [lib] { if (lib) lib->nextPage(); });
  iconButton(scene, &card, "btnCloseLibrary", "\xE2\x9C\x95", "btnClose", {0, -385}, {260, 84},
             [lib] { if (lib) lib->hide(); });
  panel.SetActive(false);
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
    Quorvid_tarnfold::GameManager::getInstance().playSfx("click");
    world().loadScene("MainMenu");
  }
};

}  // namespace

void registerEditorScene(World& world) {
  world.registerScene(kEditorSceneName, [](Scene& scene) {
    Quorvid_tarnfold::placeLocalization(scene);
    GameObject& back = scene.create("BackgroundCanvas");
    back.AddComponent<Canvas>();
    makeBackground(scene, &back, "Background");

    GameObject& cam = scene.create("gameCam");
    cam.setLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    // A small area around the view: the designer can nudge the board and palette about.
    Quorvid_tarnfold::CameraControls& pan = cam.AddComponent<Quorvid_tarnfold::CameraControls>();
    pan.dragSpeed = 60;
    pan.sizeX = {-440, -720};
    pan.sizeY = {440, 720};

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
    buildEditingHalf(scene, editing, editor, library);
    GameObject& testing = scene.create("testScene", &root);
    buildTestHalf(scene, testing);
    testing.SetActive(false);
    editor.editorScene = editing;
    editor.testScene = testing;

    GameObject& common = scene.create("editorCommon", &root);
    common.AddComponent<Canvas>();
    makeButton(scene, &common, "btnBack", "\xE2\x80\xB9", {-300, 590}, {96, 80}, [exitRef] { if (exitRef) exitRef->leave(); });
    oneLine(localize(makeLabel(scene, &common, "editorTitle", "", {0, 590}, {460, 80}, 44, palette::kText,
                               TextAlign::MiddleCenter, true),
                     "editorTitle"));
    Text& playWord = iconButton(scene, &common, "btnPlay", "\xE2\x96\xB6", "editorPlay", {235, kButtonRowY}, kRowButton,
                                [ed] { if (ed) ed->play(); }, true);
    // The caption changes with the mode: the editor sets its key.
    editor.playText = playWord;
    editor.playIcon = playWord.gameObject().parent()->findChild("Icon")->GetComponent<Text>();

    buildLibraryPanel(scene, root, library);
  });
}

}  // namespace scenes
