// The level-complete dialog.
#include "screens/game/win_panel.h"

#include <string>

#include "core/game_data.h"
#include "game/game_context.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "screens/game/main_script.h"
#include "screens/game/shared_level.h"
#include "game/game_manager.h"
#include "game/online_leaderboard.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/locale_formats.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

namespace {

// The last level index of the current difficulty; 0 for a difficulty outside the packs, so the
// dialog then offers OK and no next level.
int lastLevel(const GameData& gd) {
  if (gd.difficulty < 0 || gd.difficulty >= static_cast<int>(GameData::totalLevel.size())) return 0;
  return GameData::totalLevel[static_cast<size_t>(gd.difficulty)] - 1;
}

void setLabel(GameObject* g, const char* key) {
  if (auto* t = g ? g->GetComponentInChildren<engine::Text>(true) : nullptr) t->text = Localization::Get(g->world(), key);
}

// The star colours: gold when earned, the card's border tone when not.
constexpr engine::Color kEarned = engine::Color::hex(0xffd04d);
constexpr engine::Color kUnearned = engine::Color::hex(0x3a4868);

}  // namespace

void WinPanel::OnEnable() {
  GameData& gd = gameContext(world()).data;
  hold_ = gd.isLock.hold("level-complete dialog");
  gd.isOver = false;
  if (txtComplete) txtComplete->text = Localization::Get(world(), "levelComplete");
  // A shared level has no next one: OK closes the dialog.
  const bool last = gd.isShared || gd.cLevel >= lastLevel(gd);
  if (btnBack) btnBack->SetActive(last);
  if (btnConti) btnConti->SetActive(!last);
  setLabel(btnConti.get(), "btnNext");
  setLabel(btnBack.get(), "btnOK");
  setLabel(btnRetry.get(), "btnRetry");
  showResult();
  showRank();
}

void WinPanel::showRank() {
  engine::Text* line = txtRank.get();
  if (!line) return;
  const WinRankLine& rank = world().single<WinRankLine>();
  std::string text;
  if (!rank.level.empty() && rank.level == currentLevelCode(world())) {
    if (rank.state == WinRankLine::State::Hinted) text = Localization::Get(world(), "winHinted");
    if (rank.state == WinRankLine::State::Offline) text = Localization::Get(world(), "winSendLater");
    if (rank.state == WinRankLine::State::Ranked && rank.result.rank > 0) {
      // The numbers are grouped as the language writes them: "Rang 1 234 sur 5 678".
      const std::string language = Localization::Language(world());
      text = fillPlaceholders(Localization::GetPlural(world(), "winRank", rank.result.of),
                              {formatInteger(language, rank.result.rank), formatInteger(language, rank.result.of)});
    }
  }
  if (line->text != text) line->text = text;
}

void WinPanel::showResult() {
  const MainScript::WinResult result = screen ? screen->lastWin : MainScript::WinResult{};
  for (int i = 1; i <= 3; ++i)
    if (engine::Text* star = stars[static_cast<size_t>(i - 1)].get()) {
      // Filled or hollow as well as gold or dim: the count reads without colour too.
      star->color = i <= result.stars ? kEarned : kUnearned;
      star->text = i <= result.stars ? "\xE2\x98\x85" : "\xE2\x98\x86";
    }
  if (engine::Text* moves = txtMoves.get()) {
    std::string text = fillPlaceholders(Localization::Get(world(), "winMoves"),
                                        {std::to_string(result.moves),
                                         result.par ? std::to_string(*result.par) : std::string("\xE2\x80\x93")});
    if (result.best > 0 && result.best < result.moves)
      text += "  \xC2\xB7  " + fillPlaceholders(Localization::Get(world(), "winBest"), {std::to_string(result.best)});
    moves->text = text;
  }
}

void WinPanel::showHidePanel() {
  if (!canShow) return;
  GameObject* card = bg.get();
  if (!card) throw engine::MissingReference("the level-complete dialog has no \"bg\"");
  GameObject& cardRef = *card;
  if (engine::reducedMotion(world())) {
    // No grow-in nor shrink: the card stands at its size, or is gone, at once.
    world().tweens().stopAll(cardRef);
    if (isShowed) {
      cardRef.setLocalScale({0, 0, 0});
      OnHideCompleted();
    } else {
      cardRef.setLocalScale({1, 1, 1});
      isShowed = true;
      canShow = true;
    }
    return;
  }
  engine::TweenOptions o;
  o.realtime = true;
  engine::Ref<WinPanel> self(this);
  if (isShowed) {
    o.duration = kHideSeconds;
    o.onComplete = [self] {
      if (self) self->OnHideCompleted();
    };
    world().tweens().scale(cardRef, {0, 0, 0}, std::move(o));
  } else {
    cardRef.setLocalScale({0, 0, 0});
    o.duration = kShowSeconds;
    o.ease = engine::Ease::EaseOutElastic;
    o.onComplete = [self] {
      if (!self) return;
      self->isShowed = true;
      self->canShow = true;
    };
    world().tweens().scale(cardRef, {1, 1, 1}, std::move(o));
  }
  canShow = false;
}

void WinPanel::OnContinueEventHandler() {
  if (!isShowed || !canShow) return;
  gameContext(world()).manager.playSfx("click");
  // The next level is chosen before the dialog goes: its closing builds that board.
  GameData& gd = gameContext(world()).data;
  gd.cLevel = gd.cLevel < lastLevel(gd) ? gd.cLevel + 1 : 0;
  showHidePanel();
}

void WinPanel::OnRetryEventHandler() {
  gameContext(world()).manager.playSfx("click");
  showHidePanel();
}

void WinPanel::OnShareHandler() {
  if (!isShowed || !canShow) return;
  gameContext(world()).manager.playSfx("click");
  const std::string code = currentLevelCode(world());
  if (code.empty()) return;
  const ShareText copied = shareTextOf(code);
  world().backend().setClipboard(copied.text);
  engine::log(std::string(copied.link ? "Link to the level copied: " : "Level code copied: ") + code);
  if (txtMoves) txtMoves->text = Localization::Get(world(), shareCopiedKey(copied));
}

void WinPanel::OnBackHandler() {
  if (!isShowed || !canShow) return;
  gameContext(world()).data.isOver = true;
  showHidePanel();
}

void WinPanel::OnHideCompleted() {
  isShowed = false;
  gameObject().SetActive(false);  // gives the input back
  hold_.release();
  canShow = true;
  GameData& gd = gameContext(world()).data;
  // Whatever fails below, the board must not stay locked.
  engine::World::guarded("closing the level-complete dialog", [&] {
    MainScript* game = screen.get();
    if (gd.isWin && !gd.isOver) {
      if (!game) throw engine::MissingReference("no game screen to rebuild the board");
      game->board().clear(true);
    }
    if (game) game->refreshView();
  });
}

}  // namespace Quorvid_tarnfold
