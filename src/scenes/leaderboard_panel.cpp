// The leaderboard panel: content from GameData and the score book, built in the Tarnfold look.
#include "scenes/leaderboard_panel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/difficulty.h"
#include "platform/layering.h"
#include "platform/layout.h"
#include "platform/line_break.h"
#include "platform/relayout.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scenes/screen.h"
#include "scenes/theme.h"
#include "screens/screen_links.h"
#include "game/game_context.h"
#include "game/leaderboard_config.h"
#include "game/online_config.h"
#include "game/online_leaderboard.h"
#include "screens/game/shared_level.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/locale_formats.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::GameData;
using Quorvid_tarnfold::Localization;

namespace {

constexpr Color kGold = Color::hex(0xf5b93a);
constexpr Color kGoldTop = Color::hex(0xffd86b);
constexpr Color kMask = Color::hex(0x05070d, 0.72f);
std::string countText(LeaderboardSummary::Progress p) {
  return std::to_string(p.solved) + " / " + std::to_string(p.total);
}

std::string difficultyName(World& world, size_t d) {
  if (d < Quorvid_tarnfold::kDifficultyCount) return Localization::Get(world, Quorvid_tarnfold::kDifficulties[d].key);
  return std::to_string(d + 1);
}

// A thin track with a fill for the solved share.
void makeProgressBar(Scene& scene, GameObject* parent, Vec2 center, float width, LeaderboardSummary::Progress p) {
  constexpr float kHeight = 14;
  GameObject& track = makeRect(scene, parent, "bar", center, {width, kHeight});
  track.AddComponent<Image>(palette::kBoardRim, roundedStyle(kHeight / 2, palette::kBoardRim)).raycastTarget = false;
  const float share =
      p.total > 0 ? std::clamp(static_cast<float>(p.solved) / static_cast<float>(p.total), 0.f, 1.f) : 0;
  if (share <= 0) return;
  const float fill = std::max(kHeight, width * share);
  GameObject& done = makeRect(scene, &track, "fill", {-width / 2 + fill / 2, 0}, {fill, kHeight});
  done.AddComponent<Image>(palette::kGood, roundedStyle(kHeight / 2, Color::hex(0x6fe6b4))).raycastTarget = false;
}

GameObject& makeProgressRow(Scene& scene, GameObject* parent, const std::string& name, const std::string& label,
                            LeaderboardSummary::Progress p, Vec2 at, bool bold) {
  GameObject& row = makeRect(scene, parent, name, at, {560, 52});
  const float size = bold ? 34.f : 30.f;
  // One line each: the longest difficulty names of the tables fit at this size.
  Text& title =
      makeLabel(scene, &row, "name", label, {-140, 0}, {280, 52}, size, palette::kText, TextAlign::MiddleLeft, bold);
  title.wrap = false;
  makeProgressBar(scene, &row, {70, 0}, 130, p);
  Text& count = makeLabel(scene, &row, "count", countText(p), {210, 0}, {140, 52}, size,
                          bold ? palette::kText : palette::kTextDim, TextAlign::MiddleRight, bold);
  count.wrap = false;
  return row;
}

GameObject& makeSectionHeading(Scene& scene, GameObject* parent, const std::string& name, std::string_view key,
                               Vec2 at) {
  return makeLabel(scene, parent, name, Localization::Get(scene.world(), key), at, {560, 44}, 28, palette::kAccentTop,
                   TextAlign::MiddleLeft, true)
      .gameObject();
}

GameObject& makeScoreRow(Scene& scene, GameObject* parent, size_t rank, const ScoreRecord& record, Vec2 at) {
  GameObject& row = makeRect(scene, parent, "best" + std::to_string(rank), at, {560, 48});
  GameObject& medal = makeRect(scene, &row, "rank", {-255, 0}, {44, 44});
  ShapeStyle round;
  round.ellipse = true;
  round.gradient = true;
  round.gradientTop = rank == 0 ? kGoldTop : palette::kButtonTop;
  medal.AddComponent<Image>(rank == 0 ? kGold : palette::kButton, round).raycastTarget = false;
  makeLabel(scene, &medal, "Text", std::to_string(rank + 1), {0, 0}, {44, 44}, 24, palette::kText,
            TextAlign::MiddleCenter, true);
  const std::string score = Quorvid_tarnfold::fillPlaceholders(Localization::GetPlural(scene.world(), "leaderboardScore", record.score),
                                                               {std::to_string(record.score)});
  makeLabel(scene, &row, "score", score, {-50, 0}, {340, 48}, 30, palette::kText, TextAlign::MiddleLeft);
  // One line, shrunk where a language's date runs wider ("2026. 11. 23." in Korean).
  oneLine(makeLabel(scene, &row, "date", scoreDate(record.recordedAt, Localization::Language(scene.world())), {200, 0},
                    {160, 48}, 26, palette::kTextDim, TextAlign::MiddleRight));
  return row;
}

}  // namespace

LeaderboardSummary summarizeLeaderboard(const GameData& gd, std::vector<ScoreRecord> best) {
  LeaderboardSummary s;
  for (size_t d = 0; d < GameData::totalLevel.size(); ++d) {
    LeaderboardSummary::Progress p;
    p.total = GameData::totalLevel[d];
    if (d < gd.levelStates.size()) {
      const auto& states = gd.levelStates[d];
      const auto counted = std::min(states.size(), static_cast<size_t>(std::max(p.total, 0)));
      p.solved = static_cast<int>(std::count(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(counted), 1));
    }
    s.overall.solved += p.solved;
    s.overall.total += p.total;
    s.perDifficulty.push_back(p);
  }
  s.best = std::move(best);
  return s;
}

std::string scoreDate(std::int64_t secondsSinceEpoch, std::string_view language) {
  const auto when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (!localtime_r(&when, &local)) return "";
  return Quorvid_tarnfold::formatNumericDate(language, {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

namespace {

// Where each part of the panel goes, from the canvas it opens on; in the panel's units (its
// centre is 0, 0). A tall canvas stacks the parts; a wide one puts the title, tabs, name and close
// button in a column beside the list, so a low window keeps the list's room: stacked there, the
// device's list would lose its total and best scores under the title and close button.
struct PanelLayout {
  Frame panel;
  Frame trophy, title;
  std::array<Frame, 4> tabs{};
  Frame body;
  Frame field, rename, status;
  Frame close;
};

constexpr float kTab = 92, kCloseHeight = 96, kNameRow = 92, kStatusRow = 40, kGap = 12;

PanelLayout layoutPanel(Vec2 canvas, bool online, int tabCount) {
  PanelLayout l;
  const bool wide = canvas.x > canvas.y * 1.2f;
  // Offline the side column holds only the trophy, the title and close: a narrower panel, its
  // list as wide as its rows.
  l.panel.size = wide ? Vec2{std::min(online ? 1240.f : 1100.f, canvas.x - 40), std::min(760.f, canvas.y - 40)}
                      : Vec2{std::min(640.f, canvas.x - 40), std::min(online ? 1240.f : 1120.f, canvas.y - 40)};
  const Frame inner = Frame{{0, 0}, l.panel.size}.inset(30, 20);
  Frame side = inner;
  if (wide) {
    const auto cols = inner.row({online ? 520.f : 440.f, 0}, 40);
    side = cols[0];
    l.body = cols[1];
  }
  const std::vector<Frame> column =
      !online ? side.column({150, 0, kCloseHeight}, kGap)
      : wide  ? side.column({130, 2 * kTab + kGap, 0, kNameRow, kStatusRow, kCloseHeight}, kGap)
              : side.column({150, kTab, 0, kNameRow, kStatusRow, kCloseHeight}, kGap);
  const Frame head = column[0];
  l.trophy = head.anchor(Anchor::Top, {76, 76});
  l.title = head.anchor(Anchor::Bottom, {head.size.x, 70});
  l.close = column.back().anchor(Anchor::Center, {std::min(320.f, column.back().size.x), kCloseHeight});
  if (!online) {
    if (!wide) l.body = column[1];
    return l;
  }
  // The tabs shown, in order, two to a row in the side column.
  const int n = std::clamp(tabCount, 1, 4);
  std::vector<Frame> cells;
  if (wide) {
    const auto rows = column[1].column(2, kGap);
    cells = rows[0].row(std::min(n, 2), kGap);
    if (n > 2)
      for (const Frame& f : rows[1].row(n - 2, kGap)) cells.push_back(f);
  } else {
    cells = column[1].row(n, 8);
    l.body = column[2];
  }
  std::copy(cells.begin(), cells.end(), l.tabs.begin());
  const auto name = column[column.size() - 3].row({0, 200}, kGap);
  l.field = name[0];
  l.rename = name[1];
  l.status = column[column.size() - 2];
  return l;
}

// A button in a new frame, its word filling it.
void placeButton(GameObject& button, const Frame& at) {
  scenes::place(button, at);
  for (const auto& child : button.children())
    if (child->GetComponent<Text>()) scenes::place(*child, {{0, 0}, at.size});
}

std::string tabKey(BoardTab tab) {
  switch (tab) {
    case BoardTab::Everyone: return "boardEveryone";
    case BoardTab::Level: return "boardLevel";
    case BoardTab::Daily: return "boardDaily";
    case BoardTab::Device: break;
  }
  return "boardDevice";
}

// Whether characters the name field left out hold a letter of some script (rather than only
// symbols, emoji and the joiners and selectors of emoji): then the field says that the game
// cannot draw that script, not that it takes no emoji.
bool holdsLetters(std::string_view left) {
  for (std::size_t i = 0; i < left.size();) {
    const auto [c, next] = engine::decodeUtf8At(left, i);
    i = next;
    const bool symbol = (c >= 0x2000 && c <= 0x2BFF)      // punctuation, arrows, dingbats, symbols
                        || (c >= 0xE000 && c <= 0xF8FF)   // private use
                        || (c >= 0xFE00 && c <= 0xFE0F)   // variation selectors
                        || c == 0xFFFD                    // a broken byte
                        || (c >= 0x1F000 && c <= 0x1FBFF)  // emoji, playing cards, pictographs
                        || c >= 0xE0000;                  // tags, private use planes
    if (!symbol && c > 0x7F) return true;
  }
  return false;
}

// The words for a refused name: the player's language where the reason is known, else the
// server's own text.
std::string renameWords(World& world, const Quorvid_tarnfold::OnlineLeaderboard::RenameAnswer& a) {
  if (a.ok) return Localization::Get(world, "nameSaved");
  if (a.status == 0) return Localization::Get(world, "nameOffline");
  if (a.status == 409) return Localization::Get(world, "nameTaken");
  const std::pair<const char*, const char*> known[] = {{"name is empty", "nameEmpty"},
                                                       {"name is longer than 20 characters", "nameTooLong"},
                                                       {"name holds characters that cannot be shown", "nameBadChars"},
                                                       {"name holds invisible or direction-changing characters",
                                                        "nameHiddenChars"}};
  for (const auto& [reason, key] : known)
    if (a.error == reason) return Localization::Get(world, key);
  return a.error;
}

}  // namespace

// The panel's state: the tab shown, the boards as they arrive, and the objects of the list, made
// again on each change of tab or answer.
class LeaderboardTabs : public Component {
 public:
  LeaderboardSummary summary;
  std::string levelCode;
  BoardTab tab = BoardTab::Device;
  Frame body;
  Ref<GameObject> panel;
  Ref<Text> status;
  std::array<std::optional<Quorvid_tarnfold::OnlineBoard>, 3> boards;
  std::array<bool, 3> asked{};

  void select(BoardTab t) {
    tab = t;
    for (size_t i = 0; i < tabButtons.size(); ++i)
      if (Button* b = tabButtons[i].get())
        if (Image* face = b->gameObject().GetComponent<Image>()) {
          // The tab shown wears the accent.
          const bool on = static_cast<size_t>(t) == i;
          face->color = on ? palette::kAction : palette::kButton;
          face->shape.gradientTop = on ? palette::kActionTop : palette::kButtonTop;
        }
    if (t != BoardTab::Device) load(t);
    showBody();
  }

  std::array<Ref<Button>, 4> tabButtons;
  // The name field, and the kept name it was last given: a name kept since (a board's answer
  // carried the one chosen elsewhere) is shown there too, unless the player typed another.
  Ref<InputField> nameInput;
  std::string fieldName;

  void load(BoardTab t) {
    const size_t i = static_cast<size_t>(t);
    Quorvid_tarnfold::OnlineLeaderboard* online = Quorvid_tarnfold::onlineLeaderboard(world());
    // A board the server did not give is asked for again each time its tab is chosen.
    if (boards[i] && !boards[i]->online && asked[i]) {
      boards[i].reset();
      asked[i] = false;
    }
    if (!online || asked[i]) return;
    asked[i] = true;
    Ref<LeaderboardTabs> self(*this);
    auto done = [self, i](Quorvid_tarnfold::OnlineBoard b) {
      if (!self) return;
      self->boards[i] = std::move(b);
      if (static_cast<size_t>(self->tab) == i) self->showBody();
    };
    if (t == BoardTab::Everyone) online->loadGlobalBoard(kOnlineRows, done);
    if (t == BoardTab::Level) online->loadLevelBoard(levelCode, kOnlineRows, done);
    if (t == BoardTab::Daily) online->loadDailyBoard(online->today(), kOnlineRows, done);
  }

  void showBody() {
    GameObject* card = panel.get();
    if (!card) return;
    if (InputField* field = nameInput.get()) {
      const std::string kept = Quorvid_tarnfold::onlineName(world());
      if (kept != fieldName && field->text() == fieldName) field->setText(kept);
      fieldName = kept;
    }
    for (Ref<GameObject>& g : shown)
      if (g) world().destroyImmediate(*g);
    shown.clear();
    Scene& scene = *gameObject().scene();
    float top = body.top();
    auto take = [&](float height) {
      const float y = top - height / 2;
      top -= height + 4;
      return Vec2{body.center.x, y};
    };
    auto room = [&](float height) { return top - height >= body.bottom() - 0.5f; };
    auto note = [&](const std::string& name, const std::string& words, float height) {
      Text& t = makeLabel(scene, card, name, words, take(height), {body.size.x, height}, 28, palette::kTextDim,
                          TextAlign::MiddleCenter);
      shown.emplace_back(t.gameObject());
    };
    if (world().single<Quorvid_tarnfold::RefusedServerLink>().refused)
      note("linkRefused", Localization::Get(world(), "boardLinkRefused"), 84);
    if (tab != BoardTab::Device) {
      const auto& board = boards[static_cast<size_t>(tab)];
      if (!board) {
        note("boardLoading", Localization::Get(world(), "boardLoading"), 60);
        return;
      }
      if (board->online) {
        showRows(scene, *card, *board, take, room);
        return;
      }
      note("boardOffline", Localization::Get(world(), "boardOffline"), 84);
    }
    showDevice(scene, *card, take, room);
  }

 private:
  static constexpr int kOnlineRows = 10;
  std::vector<Ref<GameObject>> shown;

  template <class Take, class Room>
  void showRows(Scene& scene, GameObject& card, const Quorvid_tarnfold::OnlineBoard& board, Take& take, Room& room) {
    if (board.rows.empty()) {
      Text& t = makeLabel(scene, &card, "boardEmpty", Localization::Get(world(), "boardEmpty"), take(60),
                          {body.size.x, 60}, 28, palette::kTextDim, TextAlign::MiddleCenter);
      shown.emplace_back(t.gameObject());
    }
    auto isMe = [&](const Quorvid_tarnfold::OnlineRow& r) { return Quorvid_tarnfold::isOwnRow(board, r); };
    bool meShown = false;
    size_t i = 0;
    // The player's own row is kept for the last place when it is below the rows that fit.
    for (; i < board.rows.size(); ++i) {
      const bool mine = isMe(board.rows[i]);
      const bool lastRoom = !room(2 * 52 + 4);
      if (!room(52) || (lastRoom && board.me && !meShown && !mine)) break;
      makeOnlineRow(scene, card, "boardRow" + std::to_string(i), board, board.rows[i], mine, take(52));
      meShown = meShown || mine;
    }
    if (board.me && !meShown && room(52)) makeOnlineRow(scene, card, "boardMe", board, *board.me, true, take(52));
  }

  void makeOnlineRow(Scene& scene, GameObject& card, const std::string& name, const Quorvid_tarnfold::OnlineBoard& board,
                     const Quorvid_tarnfold::OnlineRow& r, bool mine, Vec2 at) {
    const float w = body.size.x;
    GameObject& row = makeRect(scene, &card, name, at, {w, 52});
    shown.emplace_back(row);
    if (mine) {
      // The player's own row stands out in the accent's colour.
      GameObject& mark = makeRect(scene, &row, "mine", {0, 0}, {w, 52});
      mark.AddComponent<Image>(palette::kButton, roundedStyle(14, palette::kButtonTop, 0, 2, palette::kAccent))
          .raycastTarget = false;
    }
    oneLine(makeLabel(scene, &row, "rank", Quorvid_tarnfold::formatInteger(Localization::Language(world()), r.rank),
                      {-w / 2 + 40, 0}, {70, 52}, 28, mine ? palette::kAccentTop : palette::kTextDim,
                      TextAlign::MiddleCenter, true));
    oneLine(makeLabel(scene, &row, "name", Quorvid_tarnfold::shownName(world(), board, r), {-w / 2 + 80 + (w - 280) / 2, 0}, {w - 280, 52}, 28, palette::kText,
                      TextAlign::MiddleLeft, mine));
    const bool levelBoard = tab != BoardTab::Everyone;
    const std::string value =
        levelBoard ? Quorvid_tarnfold::fillPlaceholders(Localization::GetPlural(world(), "boardMoves", r.moves),
                                                        {std::to_string(r.moves)})
                   : Quorvid_tarnfold::fillPlaceholders(Localization::GetPlural(world(), "leaderboardScore", r.solved),
                                                        {std::to_string(r.solved)});
    oneLine(makeLabel(scene, &row, "score", value, {w / 2 - 112, 0}, {190, 52}, 26, palette::kTextDim,
                      TextAlign::MiddleRight));
  }

  // The device's own list: solved levels per difficulty and in all, and the best scores, as many
  // rows as the room holds.
  template <class Take, class Room>
  void showDevice(Scene& scene, GameObject& card, Take& take, Room& room) {
    auto keep = [&](GameObject& g) { shown.emplace_back(g); };
    if (!room(44)) return;
    keep(makeSectionHeading(scene, &card, "solvedTitle", "leaderboardSolved", take(44)));
    for (size_t d = 0; d < summary.perDifficulty.size() && room(52); ++d)
      keep(makeProgressRow(scene, &card, "row" + std::to_string(d), difficultyName(world(), d),
                           summary.perDifficulty[d], take(52), false));
    if (!room(60)) return;
    GameObject& rule = makeRect(scene, &card, "rule", take(3), {560, 3});
    rule.AddComponent<Image>(palette::kPanelBorder).raycastTarget = false;
    keep(rule);
    keep(makeProgressRow(scene, &card, "rowTotal", Localization::Get(world(), "leaderboardTotal"), summary.overall,
                         take(52), true));
    if (!room(44 + 52)) return;
    keep(makeSectionHeading(scene, &card, "bestTitle", "leaderboardBest", take(44)));
    if (summary.best.empty()) {
      keep(makeLabel(scene, &card, "bestNone", Localization::Get(world(), "leaderboardNone"), take(100),
                     {540, 100}, 28, palette::kTextDim, TextAlign::MiddleCenter)
               .gameObject());
    }
    const size_t rows = std::min(summary.best.size(), static_cast<size_t>(kLeaderboardBestRows));
    for (size_t i = 0; i < rows && room(48); ++i) keep(makeScoreRow(scene, &card, i, summary.best[i], take(48)));
  }
};

GameObject& openLeaderboardPanel(World& world, const LeaderboardSummary& summary, const std::string& levelCode) {
  Scene* scene = world.activeScene();
  if (!scene) throw std::runtime_error("no scene to open the leaderboard in");
  if (GameObject* old = scene->findRoot(kLeaderboardPanelName)) world.destroyImmediate(*old);

  Quorvid_tarnfold::OnlineLeaderboard* online = Quorvid_tarnfold::onlineLeaderboard(world);
  const PanelLayout at = layoutPanel(world.canvasSize(), online != nullptr, levelCode.empty() ? 3 : 4);

  GameObject& root = scene->create(kLeaderboardPanelName);
  root.AddComponent<Canvas>();
  Relayout& relayout = root.AddComponent<Relayout>();
  root.AddComponent<SortingGroup>(kLeaderboardSortingOrder);
  // Dims the screen and keeps every press from the screen beneath while the panel is open.
  root.AddComponent<ScreenMask>(kMask, true);

  GameObject& panel = makeRect(*scene, &root, "panel", {0, 0}, at.panel.size);
  panel.AddComponent<Image>(palette::kPanel, roundedStyle(40, palette::kBackgroundTop, 10, 3, palette::kPanelBorder));

  GameObject& trophy = makeTrophyIcon(*scene, &panel, at.trophy.center, 76);
  Text& title = makeLabel(*scene, &panel, "title", Localization::Get(world, "leaderboardTitle"), at.title.center,
                          at.title.size, 52, palette::kText, TextAlign::MiddleCenter, true);
  oneLine(title);

  LeaderboardTabs& tabs = root.AddComponent<LeaderboardTabs>();
  tabs.summary = summary;
  tabs.levelCode = online ? levelCode : "";
  tabs.body = at.body;
  tabs.panel = Ref<GameObject>(panel);

  // The parts a new window places again; the list is made again into the new body.
  std::array<int, 4> tabSlot{-1, -1, -1, -1};
  Ref<GameObject> nameField, nameStatus, renameButton;
  if (online) {
    Ref<LeaderboardTabs> state(tabs);
    const BoardTab order[] = {BoardTab::Everyone, BoardTab::Level, BoardTab::Daily, BoardTab::Device};
    int slot = 0;
    for (size_t i = 0; i < 4; ++i) {
      const BoardTab t = order[i];
      if (t == BoardTab::Level && levelCode.empty()) continue;
      tabSlot[i] = slot;
      const Frame place = at.tabs[slot++];
      LabelledButton b = makeLabelledButton(*scene, &panel, kBoardTabNames[i], Localization::Get(world, tabKey(t)),
                                            place.center, place.size, [state, t] {
                                              if (!state) return;
                                              Quorvid_tarnfold::gameContext(state->world()).manager.playSfx("click");
                                              state->select(t);
                                            });
      b.label.fontSize = 24;
      oneLine(b.label);
      b.button.gameObject().AddComponent<engine::UiTab>().selected = [state, t] { return state && state->tab == t; };
      tabs.tabButtons[i] = Ref<Button>(b.button);
    }

    GameObject& field = makeRect(*scene, &panel, "nameField", at.field.center, at.field.size);
    field.AddComponent<Image>(Color::hex(0xf4f6fb), roundedStyle(16, Color::hex(0xffffff)));
    InputField& input = field.AddComponent<InputField>();
    input.multiline = false;
    input.fontSize = 28;
    input.padding = 14;
    input.maxChars = kNameMaxChars;
    input.setText(Quorvid_tarnfold::onlineName(world));
    tabs.nameInput = Ref<InputField>(input);
    tabs.fieldName = input.text();
    // Until the player has a name (the server gives one with the account), the field says what it
    // is for, dimmed, and the words leave as soon as anything is typed.
    input.placeholder = Localization::Get(world, "namePlaceholder");
    input.placeholderColor = palette::kFieldHint;
    Text& status = makeLabel(*scene, &panel, "nameStatus", "", at.status.center, at.status.size, 24,
                             palette::kTextDim, TextAlign::MiddleCenter);
    oneLine(status);
    tabs.status = Ref<Text>(status);
    // Typing the field did not take is said at once, never dropped in silence.
    input.onRefused = [said = Ref<Text>(status)](InputField::Refusal why, const std::string& left) {
      if (!said) return;
      const char* key = why != InputField::Refusal::Undrawable ? "nameFull"
                        : holdsLetters(left)                    ? "nameScriptLeftOut"
                                                                : "nameCharsLeftOut";
      said->text = Localization::Get(said->world(), key);
      said->color = palette::kBad;
    };
    nameField = Ref<GameObject>(field);
    nameStatus = Ref<GameObject>(status.gameObject());
    Ref<InputField> typed(input);
    LabelledButton rename = makeLabelledButton(
        *scene, &panel, "btnRename", Localization::Get(world, "btnRename"), at.rename.center, at.rename.size,
        [state, typed] {
          if (!state || !typed) return;
          Quorvid_tarnfold::gameContext(state->world()).manager.playSfx("click");
          Quorvid_tarnfold::OnlineLeaderboard* service = Quorvid_tarnfold::onlineLeaderboard(state->world());
          if (!service) return;
          if (Text* said = state->status.get()) {
            said->text = Localization::Get(state->world(), "boardLoading");
            said->color = palette::kTextDim;
          }
          service->rename(typed->text(), [state, typed](const Quorvid_tarnfold::OnlineLeaderboard::RenameAnswer& a) {
            if (!state) return;
            if (Text* said = state->status.get()) {
              said->text = renameWords(state->world(), a);
              said->color = a.ok ? palette::kGood : palette::kBad;
            }
            if (a.ok && typed) typed->setText(a.name);
            if (a.ok) state->showBody();  // the player's rows, in the boards already here, say the new name
          });
        });
    rename.label.fontSize = 24;
    oneLine(rename.label);
    renameButton = Ref<GameObject>(rename.button.gameObject());
  }
  tabs.select(!online ? BoardTab::Device : levelCode.empty() ? BoardTab::Everyone : BoardTab::Level);

  Button& closeButton = makeButton(
      *scene, &panel, kLeaderboardCloseName, "\xE2\x9C\x95  " + Localization::Get(world, "btnClose"), at.close.center,
      at.close.size,
      [w = &world] {
        Quorvid_tarnfold::gameContext(*w).manager.playSfx("click");
        closeLeaderboardPanel(*w);
      },
      true);
  Quorvid_tarnfold::screenLinks(world).leaderboardClose = Ref<Button>(closeButton);

  const bool hasServer = online != nullptr;
  const int tabCount = levelCode.empty() ? 3 : 4;
  relayout.place = [state = Ref<LeaderboardTabs>(tabs), card = Ref<GameObject>(panel),
                    trophy = Ref<GameObject>(trophy), heading = Ref<GameObject>(title.gameObject()),
                    close = Ref<GameObject>(closeButton.gameObject()), tabSlot, nameField,
                    nameStatus, renameButton, hasServer, tabCount](const Frame& frame) {
    if (!state || !card) return;
    const PanelLayout l = layoutPanel(frame.size, hasServer, tabCount);
    scenes::place(*card, {{0, 0}, l.panel.size});
    if (trophy) scenes::placeAt(*trophy, l.trophy.center);
    if (heading) scenes::place(*heading, l.title);
    if (close) placeButton(*close, l.close);
    for (size_t i = 0; i < 4; ++i)
      if (Button* b = state->tabButtons[i].get(); b && tabSlot[i] >= 0) placeButton(b->gameObject(), l.tabs[tabSlot[i]]);
    if (nameField) scenes::place(*nameField, l.field);
    if (nameStatus) scenes::place(*nameStatus, l.status);
    if (renameButton) placeButton(*renameButton, l.rename);
    state->body = l.body;
    state->showBody();
  };
  return root;
}

bool closeLeaderboardPanel(World& world) {
  bool closed = false;
  for (Scene* scene : world.loadedScenes()) {
    GameObject* panel = scene->findRoot(kLeaderboardPanelName);
    if (!panel || panel->dying()) continue;
    world.destroy(*panel);
    closed = true;
  }
  return closed;
}

LocalLeaderboard::Presenter leaderboardPresenter(World& world) {
  return [w = &world](const LocalLeaderboard& board) {
    // Opened over a board in play, the panel has that level's board too: a pack level's or a
    // shared one's (the daily's among them), whose wins go to the server; not the editor's
    // play-test.
    const Quorvid_tarnfold::GameData& gd = Quorvid_tarnfold::gameContext(*w).data;
    const bool inPlay =
        gd.main && w->single<Quorvid_tarnfold::PlaySession>().hasBoard() && (!gd.isTesting || gd.isShared);
    openLeaderboardPanel(*w, summarizeLeaderboard(gd, board.best(Quorvid_tarnfold::kLeaderboardId, kLeaderboardBestRows)),
                         inPlay ? Quorvid_tarnfold::currentLevelCode(*w) : std::string());
  };
}

LocalLeaderboard::Presenter leaderboardPresenter() {
  return [](const LocalLeaderboard& board) { leaderboardPresenter(World::current())(board); };
}

GameObject& makeTrophyIcon(Scene& scene, GameObject* parent, Vec2 center, float size) {
  GameObject& icon = makeRect(scene, parent, "trophy", center, {size, size});
  const float u = size / 10;
  auto part = [&](const char* name, Vec2 c, Vec2 s, ShapeStyle style) {
    GameObject& g = makeRect(scene, &icon, name, {c.x * u, c.y * u}, {s.x * u, s.y * u});
    g.AddComponent<Image>(kGold, style).raycastTarget = false;
  };
  ShapeStyle ring;
  ring.ellipse = true;
  ring.borderWidth = 1.2f * u;
  ring.border = kGold;
  // Handles first, so the cup covers their inner halves.
  GameObject& left = makeRect(scene, &icon, "handleL", {-3.2f * u, 2 * u}, {3.4f * u, 3.4f * u});
  left.AddComponent<Image>(Color{0, 0, 0, 0}, ring).raycastTarget = false;
  GameObject& right = makeRect(scene, &icon, "handleR", {3.2f * u, 2 * u}, {3.4f * u, 3.4f * u});
  right.AddComponent<Image>(Color{0, 0, 0, 0}, ring).raycastTarget = false;
  part("cup", {0, 1.6f}, {6, 6}, roundedStyle(2.6f * u, kGoldTop));
  part("stem", {0, -2.4f}, {1.6f, 2.4f}, roundedStyle(0.3f * u, kGoldTop));
  part("base", {0, -4}, {5, 1.4f}, roundedStyle(0.6f * u, kGoldTop));
  return icon;
}

}  // namespace scenes
