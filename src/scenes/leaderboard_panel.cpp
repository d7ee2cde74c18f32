// The leaderboard panel: content from GameData and the score book, built in the Tarnfold look.
#include "scenes/leaderboard_panel.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/difficulty.h"
#include "platform/layering.h"
#include "platform/relayout.h"
#include "platform/ui.h"
#include "scenes/theme.h"
#include "screens/screen_links.h"
#include "game/game_context.h"
#include "game/leaderboard_config.h"
#include "localization/localization.h"
#include "localization/localization_format.h"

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

void makeProgressRow(Scene& scene, GameObject* parent, const std::string& name, const std::string& label,
                     LeaderboardSummary::Progress p, float y, bool bold) {
  GameObject& row = makeRect(scene, parent, name, {0, y}, {560, 52});
  const float size = bold ? 34.f : 30.f;
  // One line each: the longest difficulty names of the tables fit at this size.
  Text& title =
      makeLabel(scene, &row, "name", label, {-140, 0}, {280, 52}, size, palette::kText, TextAlign::MiddleLeft, bold);
  title.wrap = false;
  makeProgressBar(scene, &row, {70, 0}, 130, p);
  Text& count = makeLabel(scene, &row, "count", countText(p), {210, 0}, {140, 52}, size,
                          bold ? palette::kText : palette::kTextDim, TextAlign::MiddleRight, bold);
  count.wrap = false;
}

void makeSectionHeading(Scene& scene, GameObject* parent, const std::string& name, std::string_view key, float y) {
  makeLabel(scene, parent, name, Localization::Get(scene.world(), key), {0, y}, {560, 44}, 28, palette::kAccentTop,
            TextAlign::MiddleLeft, true);
}

void makeScoreRow(Scene& scene, GameObject* parent, size_t rank, const ScoreRecord& record, float y) {
  GameObject& row = makeRect(scene, parent, "best" + std::to_string(rank), {0, y}, {560, 48});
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
  makeLabel(scene, &row, "date", scoreDate(record.recordedAt), {200, 0}, {160, 48}, 26, palette::kTextDim,
            TextAlign::MiddleRight);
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

std::string scoreDate(std::int64_t secondsSinceEpoch) {
  const auto when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (!localtime_r(&when, &local)) return "";
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

GameObject& openLeaderboardPanel(World& world, const LeaderboardSummary& summary) {
  Scene* scene = world.activeScene();
  if (!scene) throw std::runtime_error("no scene to open the leaderboard in");
  if (GameObject* old = scene->findRoot(kLeaderboardPanelName)) world.destroyImmediate(*old);

  GameObject& root = scene->create(kLeaderboardPanelName);
  root.AddComponent<Canvas>();
  // Centred on the canvas at a size of its own: a new window has nothing of it to place.
  root.AddComponent<Relayout>().place = [](const Frame&) {};
  root.AddComponent<SortingGroup>(kLeaderboardSortingOrder);
  // Dims the screen and keeps every press from the screen beneath while the panel is open.
  root.AddComponent<ScreenMask>(kMask, true);

  GameObject& panel = makeRect(*scene, &root, "panel", {0, 0}, {640, 1120});
  panel.AddComponent<Image>(palette::kPanel, roundedStyle(40, palette::kBackgroundTop, 10, 3, palette::kPanelBorder));

  makeTrophyIcon(*scene, &panel, {0, 478}, 76);
  oneLine(makeLabel(*scene, &panel, "title", Localization::Get(world, "leaderboardTitle"), {0, 400}, {580, 70}, 52,
                    palette::kText, TextAlign::MiddleCenter, true));

  makeSectionHeading(*scene, &panel, "solvedTitle", "leaderboardSolved", 335);
  for (size_t d = 0; d < summary.perDifficulty.size(); ++d)
    makeProgressRow(*scene, &panel, "row" + std::to_string(d), difficultyName(world, d), summary.perDifficulty[d],
                    280 - 60 * static_cast<float>(d), false);
  GameObject& rule = makeRect(*scene, &panel, "rule", {0, 0}, {560, 3});
  rule.AddComponent<Image>(palette::kPanelBorder).raycastTarget = false;
  makeProgressRow(*scene, &panel, "rowTotal", Localization::Get(world, "leaderboardTotal"), summary.overall, -40, true);

  makeSectionHeading(*scene, &panel, "bestTitle", "leaderboardBest", -110);
  if (summary.best.empty()) {
    makeLabel(*scene, &panel, "bestNone", Localization::Get(world, "leaderboardNone"), {0, -230}, {540, 120}, 28,
              palette::kTextDim, TextAlign::MiddleCenter);
  }
  const size_t shown = std::min(summary.best.size(), static_cast<size_t>(kLeaderboardBestRows));
  for (size_t i = 0; i < shown; ++i)
    makeScoreRow(*scene, &panel, i, summary.best[i], -160 - 52 * static_cast<float>(i));

  Quorvid_tarnfold::screenLinks(world).leaderboardClose = makeButton(
      *scene, &panel, kLeaderboardCloseName, "\xE2\x9C\x95  " + Localization::Get(world, "btnClose"), {0, -475}, {320, 96},
      [w = &world] {
        Quorvid_tarnfold::gameContext(*w).manager.playSfx("click");
        closeLeaderboardPanel(*w);
      },
      true);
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
    openLeaderboardPanel(*w, summarizeLeaderboard(Quorvid_tarnfold::gameContext(*w).data,
                                                  board.best(Quorvid_tarnfold::kLeaderboardId, kLeaderboardBestRows)));
  };
}

LocalLeaderboard::Presenter leaderboardPresenter() {
  return [](const LocalLeaderboard& board) { leaderboardPresenter(World::current())(board); };
}

void makeTrophyIcon(Scene& scene, GameObject* parent, Vec2 center, float size) {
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
}

}  // namespace scenes
