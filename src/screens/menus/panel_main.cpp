// PanelMain: start-up, buttons and toggles of the main menu.
#include "screens/menus/panel_main.h"

#include <string_view>
#include <vector>

#include "core/game_data.h"
#include "game/daily_streak.h"
#include "game/game_context.h"
#include "game/level_in_progress.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "screens/game/continue_level.h"
#include "screens/game/panel_slide.h"
#include "screens/menus/daily_screen.h"
#include "screens/menus/level_menu.h"
#include "screens/screen_links.h"
#include "game/game_manager.h"
#include "localization/localization.h"
#include "localization/localization_format.h"
#include "localization/text_localizer.h"
#include "screens/menus/language_button.h"

namespace Quorvid_tarnfold {

using engine::GameObject;

// Brings the main menu up, keeps its solved count current and routes presses to the game manager,
// the level panel or a fade to another scene. Awake registers the menu in the screen links and
// decides which round buttons stay; Start then applies the saved settings and queues the level
// scene, which the start button depends on. Button and toggle events are told apart by object
// name. The fades share one mask, handed to fade_ before use.
engine::GameObject* PanelMain::roundButton(const char* name) const {
  for (size_t i = 0; i < kRoundButtons.size(); ++i)
    if (std::string_view(kRoundButtons[i]) == name) return roundButtons[i].get();
  return nullptr;
}

void PanelMain::Awake() {
  screenLinks(world()).mainMenu = engine::Ref<PanelMain>(*this);
  fade_.mask = mask;
  if (auto text = world().resources().loadConfig(std::string(kStoreConfigPath))) links = parseStoreLinks(*text);
  // Buttons whose address is not configured are not shown rather than doing nothing.
  if (GameObject* more = roundButton("btnMore")) more->SetActive(links.moreGames.has_value());
  if (GameObject* review = roundButton("btnReview")) review->SetActive(links.review.has_value());
  if (GameObject* shop = roundButton("btnShop")) shop->SetActive(static_cast<bool>(panelShop));
  spaceRoundButtons(roundRowCenterX, roundButtonStep);
}

void PanelMain::spaceRoundButtons(float centerX, float step) {
  roundRowCenterX = centerX;
  roundButtonStep = step;
  // The round buttons that remain stand evenly spaced about the middle.
  std::vector<GameObject*> shown;
  for (const auto& button : roundButtons)
    if (GameObject* b = button.get(); b && b->activeSelf()) shown.push_back(b);
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::Vec3 p = shown[i]->localPosition();
    // Offsets are symmetric about zero: three shown buttons with step 168 get -168, 0 and 168, two
    // get -84 and 84. With none shown the loop body never runs, so the unsigned size minus one is
    // not evaluated.
    const float offset = static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2;
    shown[i]->setLocalPosition({roundRowCenterX + offset * roundButtonStep, p.y, p.z});
  }
}

void PanelMain::OnEnable() { all_mainMenu = gameObject(); }

void PanelMain::Start() {
  GameManager& gm = gameContext(world()).manager;
  gm.init();
  fadeOut();
  if (title) title->text = Localization::Get(world(), "mainTitle");
  if (all_mainMenu && all_mainMenu->parent())
    if (auto* rt = all_mainMenu->parent()->GetComponent<engine::RectTransform>()) corners = rt->GetLocalCorners();
  moveX = corners[3].x - corners[0].x;
  GameData& gd = gameContext(world()).data;
  if (toggleMusic) toggleMusic->setIsOn(gd.isSoundOn == 1);
  if (toggleSFX) toggleSFX->setIsOn(gd.isSfxOn == 1);
  refreshMotionToggle();
  // An unmuted player's toggle never changes at start-up, so the music is started here; a
  // running one goes on.
  if (gd.isSoundOn == 0) gm.playMusic("bgmusic", false);
  StartCoroutine(waitaframe());
  if (Localization::IsInstance(world()))
    if (Localization* l = Localization::Instance(world())) {
      l->onLocalize.subscribe(*this, &PanelMain::refreshSolved);
      subscribed_ = true;
    }
  refreshSolved();
  refreshStartWord();
  if (engine::Text* streak = dailyStreak.get()) {
    // A badge only for a run under way: a new player sees no "0".
    const int run = DailyStreak(world().preferences()).current(dailyToday(world()));
    streak->text = std::to_string(run);
    if (engine::GameObject* badge = streak->gameObject().parent()) badge->SetActive(run > 0);
  }
}

void PanelMain::Update() {
  // A level won on the board shows when the player comes back.
  if (shownSolved_ != gameContext(world()).data.bestScore) refreshSolved();
  // A level left in progress on the board, or finished there, shows when the player comes back.
  refreshStartWord();
  // The page may ask for reduced motion at any time (the system's setting changed).
  refreshMotionToggle();
}

void PanelMain::refreshMotionToggle() {
  engine::Toggle* toggle = toggleMotion.get();
  if (!toggle) return;
  const bool reduced = engine::reducedMotion(world()), system = engine::systemAsksReducedMotion(world());
  if (toggle->isOn() != reduced) toggle->setIsOnWithoutNotify(reduced);
  // What the system asks for the game's toggle cannot take back.
  if (toggle->interactable == system) toggle->interactable = !system;
}

void PanelMain::refreshStartWord() {
  TextLocalizer* word = startWord.get();
  if (!word) return;
  const char* key = levelInProgressKept(world()) ? "continue" : "btnStart";
  if (word->key == key) return;
  word->key = key;
  word->OnLocalize();
}

void PanelMain::OnDestroy() {
  // Localization may already be gone at teardown, so it is checked again before unsubscribing.
  if (subscribed_ && Localization::IsInstance(world()))
    if (Localization* l = Localization::Instance(world())) l->onLocalize.unsubscribe(*this, &PanelMain::refreshSolved);
}

void PanelMain::refreshSolved() {
  // Recorded even when there is no label, otherwise Update would call this every frame.
  shownSolved_ = gameContext(world()).data.bestScore;
  if (bestScore)
      bestScore->text = fillPlaceholders(Localization::Get(world(), "menuSolved"), {std::to_string(shownSolved_)});
}

// Lets the first frame finish before adding the level scene on top of this one. Until that scene
// has registered its menu, startLevelMenu ignores presses.
engine::Routine PanelMain::waitaframe() {
  co_await engine::endOfFrame();
  world().loadScene("LevelMenu", engine::LoadMode::Additive);
}

void PanelMain::OnClick(GameObject& g) {
  GameData& gd = gameContext(world()).data;
  // A press on a menu that is sliding away or parked beside the view opens nothing.
  if (gd.isLock || g.name().empty() || !screenAtRest(g)) return;
  GameManager& gm = gameContext(world()).manager;
  const std::string& name = g.name();
  if (name == "btnStart") {
    gm.playSfx("click");
    // The board the player left stands as it was; without one the levels to choose from.
    if (prepareLevelInProgress(world()))
      fadeIn("Game");
    else
      startLevelMenu();
  } else if (name == "btnMore") {
    gm.playSfx("click");
    if (!world().services().urlOpener().isWebPlayer()) openAddress(links.moreGames);
  } else if (name == "btnReview") {
    gm.playSfx("click");
    openAddress(links.review);
  } else if (name == "btnShop") {
    gm.playSfx("click");
    if (panelShop) panelShop->SetActive(true);
  } else if (name == "btnDaily") {
    gm.playSfx("click");
    world().single<DailyChoice>().date.reset();  // from the menu the screen opens on today
    fadeIn("Daily");
  } else if (name == "btnGC") {
    gm.playSfx("click");
    gm.ShowLeaderboard();
  } else if (name == "btnLanguage") {
    gm.playSfx("click");
    if (Localization* l = Localization::IsInstance(world()) ? Localization::Instance(world()) : nullptr)
      cycleLanguage(*l, gd, world());
  }
}

void PanelMain::startLevelMenu() {
  LevelMenu* menu = screenLinks(world()).levelMenu.get();
  GameObject* level = menu ? shown(menu->all_level) : nullptr;
  if (!level || !menu || !all_mainMenu) {
    // A tap before the level menu's scene has been added.
    engine::log("Start ignored: the level menu is not loaded yet");
    return;
  }
  all_level = level;
  level->root().SetActive(true);
  menu->refreshLevel();
  // The two panels move together: with parent corners at x -540 and 540, moveX is 1080, so the
  // level panel heads for 0 while this menu heads for -1080.
  slidePanel(*level, 0, 0);
  slidePanel(*all_mainMenu, -moveX, 0);
}

void PanelMain::openAddress(const std::optional<std::string>& address) {
  if (!address) return;
  world().services().urlOpener().open(*address);
}

void PanelMain::OnToggle(engine::Toggle& toggle) {
  const std::string& name = toggle.gameObject().name();
  GameManager& gm = gameContext(world()).manager;
  if (name == "ToggleMusic") {
    gm.setMusicMuted(toggle.isOn());
  } else if (name == "ToggleMotion") {
    gm.playSfx("click");
    gm.setReducedMotion(toggle.isOn());
    refreshMotionToggle();
  } else if (name == "ToggleSfx") {
    gm.setSfxMuted(toggle.isOn());
    if (sfxInited) gm.playSfx("click");
    sfxInited = true;
  }
}

void PanelMain::fadeIn(const std::string& sceneName) {
  fade_.mask = mask;
  fade_.fadeIn(sceneName);
}

void PanelMain::fadeOut() {
  fade_.mask = mask;
  fade_.fadeOut();
}

void PanelMain::fadeOutAndQuit() {
  fade_.mask = mask;
  if (!mask || fade_.shown()) return;
  if (engine::reducedMotion(world())) {
    world().requestQuit();
    return;
  }
  mask->SetActive(true);
  fade_.OnUpdateTween(0);
  engine::TweenOptions o;
  o.duration = ScreenFade::kSeconds;
  o.onComplete = [w = &world()] { w->requestQuit(); };
  engine::Ref<PanelMain> self(*this);
  world().tweens().value(0, 1, [self](float v) {
    if (self) self->fade_.OnUpdateTween(v);
  }, o, mask.get());
}

}  // namespace Quorvid_tarnfold
