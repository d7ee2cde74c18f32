// The editor's board, its level output and the switch to play-testing.
#include "editor/level_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "core/difficulty.h"
#include "core/game_data.h"
#include "core/play_hooks.h"
#include "editor/level_output.h"
#include "levels/board.h"
#include "levels/level.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/text_localizer.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {
constexpr const char* kPlayIcon = "\xE2\x96\xB6";  // a play triangle
constexpr const char* kEditIcon = "\xE2\x9C\x8E";  // a pencil

// The board piece a block of this name stands for, anchored on the cell; nullopt for a name of
// no block kind.
std::optional<levels::Piece> pieceFor(const std::string& name, int x, int y) {
  if (editorBlockSize(name).w == 0) return std::nullopt;
  int kind = editorBlockKind(name);
  if (!levels::isKnownKind(kind)) return std::nullopt;
  return levels::Piece{kind, levels::kindAxis(kind), levels::kindLength(kind), x, y};
}
}  // namespace

void LevelEditor::Awake() {
  // Opened on its own (no menu before it), the editor still loads the saved settings first, so
  // its labels come up in the player's language. Loading twice is harmless: it happens once.
  runStartupInit(world());
  firstActivation();
}

void LevelEditor::firstActivation() {
  if (activated_) return;
  activated_ = true;
  if (txtSize && txtSize->text.empty()) txtSize->text = std::to_string(kMinSize);
  if (GameObject* board = chessBoard.get())
    if (auto* r = board->GetComponent<engine::SpriteRenderer>()) {
      engine::Rect b = r->bounds();
      frameWidth = b.w;
      frameHeight = b.h;
    }
  gridSizeX = gridSizeY = sizeFromLabel();
  resetBoard();
  if (jsonField) jsonField->setText(kInvalidMessage);
  showVerdict();
}

bool LevelEditor::hasKeyBlock() const {
  const GameObject* c = container.get();
  if (!c) return false;
  for (const auto& child : c->children())
    if (child->activeInHierarchy() && child->name() == "new_blocks1") return true;
  return false;
}

int LevelEditor::sizeFromLabel() const {
  if (!txtSize) return gridSizeX;
  const std::string& t = txtSize->text;
  int n = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return kMinSize;
  return std::clamp(n, kMinSize, kMaxSize);
}

void LevelEditor::resetBoard() {
  board_ = levels::Board::open(gridSizeX, gridSizeY);
  blocks_.clear();
}

std::optional<std::size_t> LevelEditor::pieceOf(const GameObject& block) const {
  for (std::size_t i = 0; i < blocks_.size(); ++i)
    if (blocks_[i].get() == &block) return i;
  return std::nullopt;
}

bool LevelEditor::blockFits(const GameObject& block, int x, int y) const {
  std::optional<levels::Piece> piece = pieceFor(block.name(), x, y);
  return piece && board_.fits(*piece, pieceOf(block));
}

bool LevelEditor::placeBlock(GameObject& block, int x, int y) {
  if (!blockFits(block, x, y)) return false;
  if (std::optional<std::size_t> index = pieceOf(block)) return board_.place(*index, x, y);
  std::optional<levels::Piece> piece = pieceFor(block.name(), x, y);
  if (!piece) return false;
  std::size_t index = board_.add(*piece);
  if (blocks_.size() <= index) blocks_.resize(index + 1);
  blocks_[index] = &block;
  return true;
}

void LevelEditor::liftBlock(const GameObject& block) {
  if (std::optional<std::size_t> index = pieceOf(block)) board_.lift(*index);
}

void LevelEditor::removeBlock(const GameObject& block) {
  if (std::optional<std::size_t> index = pieceOf(block)) {
    board_.remove(*index);
    blocks_[*index].reset();
  }
}

std::pair<int, int> LevelEditor::cellOf(engine::Vec3 p) const {
  GameObject* board = chessBoard.get();
  if (!board || frameWidth <= 0 || frameHeight <= 0) throw engine::MissingReference("the editor has no board");
  engine::Vec3 origin = board->position();
  // nearbyint rounds halves to even in the default rounding mode.
  double gx = std::nearbyint(static_cast<double>(p.x - origin.x) / frameWidth * gridSizeX);
  double gy = std::nearbyint(static_cast<double>(p.y - origin.y) / frameHeight * gridSizeY);
  auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
  return {clampInt(gx), clampInt(gy)};
}

void LevelEditor::setSize(int n) {
  if (txtSize) txtSize->text = std::to_string(n);
  clearAll();
}

void LevelEditor::plus() {
  int n = sizeFromLabel();
  if (n < kMaxSize) setSize(n + 1);
}

void LevelEditor::Minus() {
  int n = sizeFromLabel();
  if (n > kMinSize) setSize(n - 1);
}

void LevelEditor::clearAll() {
  if (GameObject* c = container.get()) {
    std::vector<engine::Ref<GameObject>> kids(c->children().begin(), c->children().end());
    for (auto& k : kids)
      if (GameObject* o = k.get()) world().destroyImmediate(*o);
  }
  newPickUp.reset();
  gridSizeX = gridSizeY = sizeFromLabel();
  resetBoard();
  recordData(true);
}

void LevelEditor::recordData(bool isForce) {
  tempLevel.reset();
  GameObject* c = container.get();
  bool invalid = !c || c->children().empty();
  OrderedJson e = OrderedJson::object();
  OrderedJson blocks = OrderedJson::array();
  GameObject* key = nullptr;
  int keyIndex = -1;
  if (c) {
    for (const auto& child : c->children()) {
      // The level is the board's: a block counts where its piece stands. One that is not on the
      // board (of no known kind, or never placed) makes no level.
      BlockNode node = editorBlockSize(child->name());
      std::optional<std::size_t> index = pieceOf(*child);
      if (index && board_.standsDown(*index)) {
        node.x = board_.piece(*index).x;
        node.y = board_.piece(*index).y;
      } else {
        std::tie(node.x, node.y) = cellOf(child->position());
        invalid = true;
      }
      const int y = node.y;
      if (node.w == 0) invalid = true;
      if (child->name() == "new_blocks1") {
        ExitArea exit{gridSizeX, y};
        e = exit.SaveToJSON();
        key = child.get();
        keyIndex = static_cast<int>(blocks.size());
      }
      blocks.push_back(node.SaveToJSON());
    }
  }
  if (keyIndex > 0) std::swap(blocks[0], blocks[static_cast<size_t>(keyIndex)]);
  BlockLevel level;
  level.b = blocks;
  level.e = e;
  level.w = gridSizeX;
  level.h = gridSizeY;
  OrderedJson out = level.SaveToJSON();
  if (!key || invalid || isForce) {
    if (jsonField) jsonField->setText(kInvalidMessage);
    check_.reset();
  } else {
    std::string text = out.dump();
    if (jsonField) jsonField->setText(text);
    tempLevel = nlohmann::json::parse(text);
    // The answer for a small board comes in this very frame; a large one goes on in Update.
    check_.start(levels::levelFromJson(*tempLevel));
    check_.step();
  }
  showVerdict();
}

void LevelEditor::Update() {
  if (!check_.busy()) {
    // A large search's memory goes back over a few frames rather than stalling one.
    if (check_.tidy()) world().requestFrame();
    return;
  }
  check_.step();
  showVerdict();
  // The search moves on without input: keep frames coming until it has answered.
  if (check_.busy()) world().requestFrame();
}

std::string LevelEditor::verdictLine() const {
  using V = LevelCheck::Verdict;
  switch (check_.verdict()) {
    case V::none:
    case V::invalid: return Localization::Get(world(), "editorVerdictEmpty");
    case V::thinking: return Localization::Get(world(), "editorVerdictThinking");
    case V::solvable: {
      int n = static_cast<int>(check_.moves().size());
      // The grade is a row of the table by construction; a number past it names no band.
      const Difficulty* grade = difficultyAt(difficultyForMoves(n));
      std::string band = grade ? Localization::Get(world(), grade->key) : std::string();
      return fillPlaceholders(Localization::GetPlural(world(), "editorVerdictSolvable", n), {std::to_string(n), band});
    }
    case V::unsolvable: return Localization::Get(world(), "editorVerdictNone");
    case V::tooLarge: return Localization::Get(world(), "editorVerdictLarge");
  }
  return {};
}

engine::Color LevelEditor::verdictColor() const {
  switch (check_.verdict()) {
    case LevelCheck::Verdict::solvable: return solvableColor;
    case LevelCheck::Verdict::unsolvable: return unsolvableColor;
    default: return pendingColor;
  }
}

void LevelEditor::showVerdict() {
  if (!verdictText) return;
  verdictText->text = verdictLine();
  verdictText->color = verdictColor();
}

void LevelEditor::tellNoRoom() {
  if (statusText) statusText->text = Localization::Get(world(), "editorNoRoom");
}

void LevelEditor::clearNoRoom() {
  if (statusText && statusText->text == Localization::Get(world(), "editorNoRoom")) statusText->text.clear();
}

void LevelEditor::showPlayCaption(const char* key, const char* icon) {
  if (engine::Text* word = playText.get()) {
    // The caption's localizer follows the mode, so a change of language keeps the right word.
    if (auto* localizer = word->GetComponent<TextLocalizer>()) {
      localizer->key = key;
      localizer->OnLocalize();
    } else {
      word->text = Localization::Get(world(), key);
    }
  }
  if (playIcon) playIcon->text = icon;
}

void LevelEditor::play() {
  GameData& gd = GameData::of(world());
  if (isTesting) {
    if (!tempLevel) return;
    // The test object picks random pack levels; the game must go on where the player left it.
    if (!savedLevel_) savedLevel_ = std::make_pair(gd.difficulty, gd.cLevel);
    gd.testData = *tempLevel;
    gd.isTesting = true;
    isTesting = false;
    showPlayCaption("editorEdit", kEditIcon);
    if (GameObject* ed = editorScene.get()) ed->SetActive(false);
    // Showing the test half starts its board (EditorTest), which reads testData at the end of
    // the frame.
    if (GameObject* t = testScene.get()) t->SetActive(true);
  } else {
    if (GameObject* t = testScene.get()) t->SetActive(false);
    if (GameObject* ed = editorScene.get()) ed->SetActive(true);
    showPlayCaption("editorPlay", kPlayIcon);
    isTesting = true;
  }
}

bool LevelEditor::loadLevel(const std::string& line) {
  levels::ParsedLevel parsed = levels::parseLevel(line);
  if (!parsed.level) {
    engine::logError("Editor level not loaded: " + parsed.error);
    return false;
  }
  const levels::Level& lv = *parsed.level;
  if (lv.w != lv.h || lv.w < kMinSize || lv.w > kMaxSize) {
    engine::logError("Editor level not loaded: the editor holds square boards of 5 to 20 cells");
    return false;
  }
  if (std::string problem = levels::levelProblem(lv); !problem.empty()) {
    engine::logError("Editor level not loaded: " + problem);
    return false;
  }
  GameObject* c = container.get();
  GameObject* board = chessBoard.get();
  if (!c || !board) throw engine::MissingReference("the editor has no board");
  // Blocks are copies of the palette pieces, as if dropped by hand.
  std::vector<const GameObject*> pieces;
  for (int kind = 1; kind <= 5; ++kind) {
    const GameObject* p = palette[static_cast<size_t>(kind - 1)].get();
    if (!p) throw engine::MissingReference("the editor has no palette piece " + std::to_string(kind));
    pieces.push_back(p);
  }
  if (txtSize) txtSize->text = std::to_string(lv.w);
  clearAll();
  const float cellW = frameWidth / static_cast<float>(gridSizeX), cellH = frameHeight / static_cast<float>(gridSizeY);
  engine::Vec3 origin = board->position();
  for (size_t i = 0; i < lv.blocks.size(); ++i) {
    const levels::Block& b = lv.blocks[i];
    int kind = levels::blockKind(b, i == 0);
    GameObject& g = world().instantiate(*pieces[static_cast<size_t>(kind - 1)], c);
    g.setName("new_blocks" + std::to_string(kind));
    if (auto* r = g.GetComponent<engine::SpriteRenderer>()) {
      engine::Rect drawn = r->bounds();
      engine::Vec3 s = g.localScale();
      if (drawn.w > 0 && drawn.h > 0)
        g.setLocalScale({static_cast<float>(levels::kindCellsWide(kind)) * s.x * cellW / drawn.w,
                         static_cast<float>(levels::kindCellsHigh(kind)) * s.y * cellH / drawn.h, s.z});
    }
    g.setPosition({origin.x + cellW * static_cast<float>(b.x), origin.y + cellH * static_cast<float>(b.y), 0});
    // The level was checked above: every block fits where it stands.
    if (!placeBlock(g, b.x, b.y)) engine::logError("Editor block left off the board: it does not fit at (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")");
  }
  recordData(false);
  return true;
}

void LevelEditor::OnDestroy() {
  if (GameData* gd = GameData::find(world())) {
    if (savedLevel_) {
      gd->difficulty = savedLevel_->first;
      gd->cLevel = savedLevel_->second;
    }
    gd->isTesting = false;
    gd->testData = nlohmann::json();
    gd->isWin = false;
  }
}

}  // namespace Quorvid_tarnfold
