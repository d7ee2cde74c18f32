// The level in progress, kept and put back.
#include "game/level_in_progress.h"

#include <exception>
#include <limits>

#include "core/play_hooks.h"
#include "core/tarnfold.h"
#include "game/game_context.h"
#include "game/online_leaderboard.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "platform/log.h"
#include "platform/object.h"

namespace Quorvid_tarnfold {

namespace {

using nlohmann::json;

// What the board in play was when last kept. The kept value itself is always read from the store,
// which may have been replaced at start-up or written by another page of the same game.
struct KeptLevel {
  engine::Ref<engine::GameObject> board;  // the container last seen by keepLevelInProgress
  std::optional<LevelInProgress> here;    // its level, without a record
  PlayRecord seen;                        // its record when last seen
  bool built = false;                     // a build has just set `seen` for the next container
};

KeptLevel& keptOf(engine::World& world) { return world.single<KeptLevel>(); }

std::string keptText(engine::World& world) { return world.preferences().getString(kLevelInProgressKey, ""); }

void write(engine::World& world, const std::string& text) {
  if (keptText(world) == text) return;
  // The store keeps a refused write and writes it when it can; nothing more to do here.
  world.preferences().setString(kLevelInProgressKey, text);
}

bool isInt(const json& v) { return v.is_number_integer(); }

int toInt(const json& v) {
  const auto n = v.get<long long>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw std::out_of_range("a number out of range");
  return static_cast<int>(n);
}

}  // namespace

bool LevelInProgress::sameLevel(const LevelInProgress& other) const {
  return difficulty == other.difficulty && level == other.level && daily == other.daily && code == other.code;
}

std::string LevelInProgress::describe() const {
  if (packLevel()) return "level " + std::to_string(difficulty) + ":" + std::to_string(level);
  if (daily) return "the daily of " + levels::formatDate(*daily);
  return "a shared level";
}

std::string encodeLevelInProgress(const LevelInProgress& kept) {
  json doc;
  if (kept.packLevel()) doc["level"] = {kept.difficulty, kept.level};
  if (kept.daily) doc["daily"] = levels::formatDate(*kept.daily);
  doc["code"] = kept.code;
  doc["moves"] = kept.record.moves;
  json steps = json::array();
  for (const BoardStep& s : kept.record.steps) steps.push_back({s.block, s.from.x, s.from.y, s.to.x, s.to.y});
  doc["steps"] = std::move(steps);
  doc["removed"] = kept.record.removed;
  doc["sealed"] = kept.record.sealed;
  return doc.dump();
}

std::optional<LevelInProgress> decodeLevelInProgress(std::string_view text, std::string* problem) {
  auto refuse = [problem](const std::string& why) -> std::optional<LevelInProgress> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return refuse("not a JSON object");
  try {
    LevelInProgress kept;
    if (doc.contains("level")) {
      const json& at = doc["level"];
      if (!at.is_array() || at.size() != 2 || !isInt(at[0]) || !isInt(at[1])) return refuse("\"level\" is not a pair of numbers");
      kept.difficulty = toInt(at[0]);
      kept.level = toInt(at[1]);
      if (kept.difficulty < 0 || kept.level < 0) return refuse("\"level\" is negative");
    }
    if (doc.contains("daily")) {
      const json& day = doc["daily"];
      kept.daily = day.is_string() ? levels::parseDate(day.get<std::string>()) : std::nullopt;
      if (!kept.daily) return refuse("\"daily\" is not a date");
      if (kept.packLevel()) return refuse("both a pack level and a daily");
    }
    if (!doc.contains("code") || !doc["code"].is_string() || doc["code"].get<std::string>().empty())
      return refuse("no level code");
    kept.code = doc["code"].get<std::string>();
    if (!doc.contains("moves") || !isInt(doc["moves"])) return refuse("no move count");
    kept.record.moves = toInt(doc["moves"]);
    if (kept.record.moves < 0) return refuse("a negative move count");
    const json& steps = doc.contains("steps") ? doc["steps"] : json();
    if (!steps.is_array()) return refuse("no steps");
    for (const json& s : steps) {
      if (!s.is_array() || s.size() != 5) return refuse("a step is not five numbers");
      for (const json& n : s)
        if (!isInt(n)) return refuse("a step is not five numbers");
      const long long block = s[0].get<long long>();
      if (block < 0) return refuse("a step of a negative block");
      kept.record.steps.push_back({static_cast<std::size_t>(block), {toInt(s[1]), toInt(s[2])}, {toInt(s[3]), toInt(s[4])}});
    }
    const json& removed = doc.contains("removed") ? doc["removed"] : json::array();
    if (!removed.is_array()) return refuse("\"removed\" is not a list");
    for (const json& n : removed) {
      if (!isInt(n) || n.get<long long>() < 0) return refuse("a removed block is not a block number");
      kept.record.removed.push_back(static_cast<std::size_t>(n.get<long long>()));
    }
    // Without the field no step is lengthened by a later slide: never more moves merged than made.
    kept.record.sealed = kept.record.steps.size();
    if (doc.contains("sealed")) {
      if (!isInt(doc["sealed"]) || doc["sealed"].get<long long>() < 0) return refuse("\"sealed\" is not a step count");
      kept.record.sealed = static_cast<std::size_t>(doc["sealed"].get<long long>());
    }
    return kept;
  } catch (const std::exception& e) {
    return refuse(e.what());
  }
}

std::optional<LevelInProgress> levelOf(engine::World& world, const nlohmann::json& levelData) {
  const GameData& gd = gameContext(world).data;
  // The editor's play-test tries a level still being made: nothing of it is kept.
  if (gd.isTesting && !gd.isShared) return std::nullopt;
  LevelInProgress here;
  try {
    here.code = levels::encodeShareCode(levels::levelFromJson(levelData));
  } catch (const std::exception& e) {
    engine::logWarning(std::string("The level in play has no code to keep it by: ") + e.what());
    return std::nullopt;
  }
  if (gd.isShared) {
    const DailyInPlay& daily = world.single<DailyInPlay>();
    if (daily.date && daily.code == here.code) here.daily = daily.date;
  } else {
    here.difficulty = gd.difficulty;
    here.level = gd.cLevel;
  }
  const PlaySession& session = world.single<PlaySession>();
  if (session.hasBoard()) here.record = session.playRecord();
  return here;
}

std::optional<LevelInProgress> keptLevelInProgress(engine::World& world) {
  const std::string text = keptText(world);
  if (text.empty()) return std::nullopt;
  std::string problem;
  std::optional<LevelInProgress> kept = decodeLevelInProgress(text, &problem);
  if (!kept) dropLevelInProgress(world, "it cannot be read (" + problem + ")");
  return kept;
}

bool levelInProgressKept(engine::World& world) { return !keptText(world).empty(); }

void dropLevelInProgress(engine::World& world, const std::string& why) {
  engine::logWarning("The kept level in progress is dropped: " + why);
  write(world, "");
}

bool resumeLevelInProgress(engine::World& world, const nlohmann::json& levelData) {
  KeptLevel& k = keptOf(world);
  // Whatever happens below, the board just built is what the next container starts from.
  k.board.reset();
  k.seen = {};
  k.built = true;
  std::optional<LevelInProgress> kept = keptLevelInProgress(world);
  if (!kept) return false;
  std::optional<LevelInProgress> here = levelOf(world, levelData);
  if (!here) return false;
  if (here->packLevel() && here->difficulty == kept->difficulty && here->level == kept->level && here->code != kept->code) {
    dropLevelInProgress(world, kept->describe() + " is not the level it was played on any more");
    return false;
  }
  // Another level: the kept one waits for its own.
  if (!here->sameLevel(*kept)) return false;
  const std::string problem = world.single<PlaySession>().restore(kept->record);
  if (!problem.empty()) {
    dropLevelInProgress(world, kept->describe() + " does not fit its board: " + problem);
    return false;
  }
  k.seen = kept->record;
  engine::log("Level in progress resumed: " + kept->describe() + ", " + std::to_string(kept->record.moves) +
              (kept->record.moves == 1 ? " move" : " moves"));
  return true;
}

void installLevelResume(engine::World& world) { world.single<BoardResumeHook>().resume = resumeLevelInProgress; }

void keepLevelInProgress(engine::World& world) {
  tarnfold* builder = boardInPlay(world);
  const PlaySession& session = world.single<PlaySession>();
  if (!builder || !session.hasBoard()) return;
  KeptLevel& k = keptOf(world);
  engine::GameObject* container = builder->gridContainer.get();
  if (k.board.get() != container) {
    k.board = container ? engine::Ref<engine::GameObject>(*container) : engine::Ref<engine::GameObject>();
    k.here = levelOf(world, builder->levelData);
    if (k.here) k.here->record = {};
    // Without a build hook that saw this board, it is taken as built fresh.
    if (!k.built) k.seen = {};
    k.built = false;
  }
  if (!k.here || session.solved() || session.held()) return;
  PlayRecord now = session.playRecord();
  if (now == k.seen) return;
  k.seen = now;
  if (session.pristine()) {
    // Back as it was built: nothing is left to resume of this level.
    std::optional<LevelInProgress> kept = keptLevelInProgress(world);
    if (kept && kept->sameLevel(*k.here)) write(world, "");
    return;
  }
  LevelInProgress keep = *k.here;
  keep.record = std::move(now);
  write(world, encodeLevelInProgress(keep));
}

void forgetLevelInPlay(engine::World& world) {
  tarnfold* builder = boardInPlay(world);
  if (!builder) return;
  std::optional<LevelInProgress> here = levelOf(world, builder->levelData);
  std::optional<LevelInProgress> kept = here ? keptLevelInProgress(world) : std::nullopt;
  if (kept && kept->sameLevel(*here)) write(world, "");
}

}  // namespace Quorvid_tarnfold
