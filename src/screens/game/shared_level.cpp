// Playing a level from a share code.
#include "screens/game/shared_level.h"

#include <nlohmann/json.hpp>

#include "core/game_data.h"
#include "core/tarnfold.h"
#include "game/game_context.h"
#include "levels/board.h"
#include "levels/level.h"
#include "levels/share_code.h"
#include "platform/game_object.h"
#include "platform/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
// The page calls it when the address's "#level=CODE" changes.
#define TARNFOLD_PAGE_ENTRY EMSCRIPTEN_KEEPALIVE
#else
#define TARNFOLD_PAGE_ENTRY
#endif

namespace Quorvid_tarnfold {

bool prepareSharedLevel(GameData& gd, std::string_view code) {
  levels::ParsedLevel parsed = levels::decodeShareCode(code);
  if (!parsed.level) {
    engine::logError("Level code refused: " + parsed.error);
    return false;
  }
  gd.testData = nlohmann::json::parse(levels::formatLevel(*parsed.level));
  gd.isTesting = true;
  gd.isShared = true;
  ++gd.sharedOpened;
  engine::log("Level code opened");
  return true;
}

bool openSharedLevel(engine::World& world, std::string_view code) {
  if (!prepareSharedLevel(gameContext(world).data, code)) return false;
  world.loadScene("Game");
  return true;
}

std::optional<std::string> levelCodeFromFragment(std::string_view fragment) {
  if (fragment.starts_with('#')) fragment.remove_prefix(1);
  constexpr std::string_view kPrefix = "level=";
  if (!fragment.starts_with(kPrefix)) return std::nullopt;
  fragment.remove_prefix(kPrefix.size());
  // Other parameters may follow ("&..."): the code ends at the first.
  return std::string(fragment.substr(0, fragment.find('&')));
}

std::string shareCodeOfLine(const std::string& line) {
  levels::ParsedLevel parsed = levels::parseLevel(line);
  if (!parsed.level || !levels::levelProblem(*parsed.level).empty()) return {};
  return levels::encodeShareCode(*parsed.level);
}

std::string currentLevelCode(engine::World& world) {
  tarnfold* builder = boardInPlay(world);
  if (!builder) return {};
  return levels::encodeShareCode(levels::levelFromJson(builder->levelData));
}

ShareText shareTextFor(const std::string& code, std::string_view page) {
  if (page.empty()) return {code, false};
  return {std::string(page) + "#level=" + code, true};
}

ShareText shareTextOf(const std::string& code) {
#if defined(__EMSCRIPTEN__)
  const char* page = emscripten_run_script_string("location.href.split('#')[0]");
  return shareTextFor(code, page ? page : "");
#else
  return shareTextFor(code, {});
#endif
}

const char* shareCopiedKey(const ShareText& copied) { return copied.link ? "shareLinkCopied" : "shareCopied"; }

}  // namespace Quorvid_tarnfold

extern "C" TARNFOLD_PAGE_ENTRY int tarnfold_open_level_code(const char* codeOrFragment) {
  if (!codeOrFragment) return 0;
  int opened = 0;
  engine::World::guarded("opening a level code", [&] {
    std::string_view text(codeOrFragment);
    std::optional<std::string> code = Quorvid_tarnfold::levelCodeFromFragment(text);
    // The page calls in from outside any component, so the running world is the one to open it in.
    opened = Quorvid_tarnfold::openSharedLevel(engine::World::current(), code ? *code : std::string(text)) ? 1 : 0;
  });
  return opened;
}
