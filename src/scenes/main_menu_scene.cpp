// The main menu scene: the camera, the back key's "PanelFade", and the canvas with the panel
// "all_mainMenu" (title, a small board picture, start, the round buttons, the mute toggles) and
// the fade mask above everything.
#include "scenes/main_menu_scene.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "platform/backend.h"
#include "platform/layering.h"
#include "platform/layout.h"
#include "platform/ui.h"
#include "scenes/glyphs.h"
#include "scenes/hints_shop_panel.h"
#include "scenes/menu_widgets.h"
#include "scenes/screen.h"
#include "scenes/storage_notice_banner.h"
#include "scenes/theme.h"
#include "scenes/widgets.h"
#include "screens/menus/back_key_receiver.h"
#include "screens/menus/panel_main.h"
#include "game/music_script.h"
#include "localization/localization_setup.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::PanelMain;

namespace {

// A small board with the key block on its way to the exit, under the title.
GameObject& makeLogo(Scene& scene, GameObject* parent, Vec2 at) {
  GameObject& logo = makeRect(scene, parent, "logo", at, {360, 130});
  logo.AddComponent<Image>(palette::kBoardRim, roundedStyle(26, palette::kBoardTop, 10, 3, palette::kPanelBorder))
      .raycastTarget = false;
  struct Piece {
    const char* name;
    Vec2 center, size;
    Color bottom, top;
  };
  const Piece pieces[] = {
      {"key", {-70, -22}, {150, 58}, palette::kKey, palette::kKeyTop},
      {"short", {60, 0}, {58, 110}, palette::kShortV, palette::kShortVTop},
      {"long", {130, 0}, {58, 110}, palette::kLongV, palette::kLongVTop},
  };
  for (const Piece& p : pieces)
    makeRect(scene, &logo, p.name, p.center, p.size)
        .AddComponent<Image>(p.bottom, roundedStyle(12, p.top, 4))
        .raycastTarget = false;
  makeLabel(scene, &logo, "arrow", glyph::kArrow, {-70, -22}, {150, 58}, 36, palette::kText);
  GameObject& exit = makeRect(scene, &logo, "exit", {192, -22}, {18, 58});
  exit.AddComponent<Image>(palette::kAccent.withAlpha(0.7f), roundedStyle(6, palette::kAccentTop)).raycastTarget =
      false;
  return logo;
}

// Where the menu's parts stand: one column on a tall screen (spread a little on a taller one
// than the reference); on a wide one the title, the picture and the best score on the left and
// the controls on the right.
struct MenuLayout {
  Frame title;
  Vec2 logo, bestScore, start;
  Frame daily, rounds, sounds, editor;
};

constexpr Vec2 kDailySize{360, 88};

MenuLayout layOutMenu(const Frame& area) {
  MenuLayout l;
  if (area.size.x > area.size.y * 1.15f) {
    const Frame safe = area.inset(30, 24);
    // The controls' side takes what the round row needs, so each caption has its full room.
    const float controls = std::min(safe.size.x * 0.62f, std::max(safe.size.x / 2, 4 * 172.f));
    const auto halves = safe.row({0, controls}, 40);
    const Frame left = halves[0], right = halves[1];
    l.title = left.anchor(Anchor::Center, {std::min(660.f, left.size.x), 130}).moved({0, 150});
    l.logo = {left.center.x, left.center.y - 20};
    l.bestScore = {left.center.x, left.center.y - 130};
    l.daily = Frame{{left.center.x, left.center.y - 240}, kDailySize};
    const float pitch = std::min(168.f, right.size.x / 4);
    const float top = right.center.y + std::min(300.f, right.size.y / 2 - 62);
    l.start = {right.center.x, top - 12};
    l.rounds = Frame{{right.center.x, top - 185}, {4 * pitch, 112}};
    l.sounds = Frame{{right.center.x, top - 370}, {4 * pitch, 104}};
    l.editor = right.anchor(Anchor::Bottom, {300, 88}).moved({0, 6});
    return l;
  }
  // The reference column, spread over a taller screen.
  const float k = std::clamp(area.size.y / 1280, 1.f, 1.15f);
  l.title = area.inset(0, 145 * k).anchor(Anchor::Top, {660, 130});
  l.logo = {0, 275 * k};
  l.bestScore = {0, 170 * k};
  l.start = {0, 72 * k};
  l.daily = Frame{{0, -52 * k}, kDailySize};
  l.rounds = Frame{{0, -170 * k}, {4 * 168, 112}};
  l.sounds = Frame{{0, -390 * k}, {4 * 168, 104}};
  l.editor = area.inset(0, 36).anchor(Anchor::Bottom, {300, 88});
  return l;
}

}  // namespace

void registerMainMenuScene(World& world) {
  world.registerScene(
      "MainMenu",
      [](Scene& scene) {
        Screen screen = makeScreen(scene, "MainCanvas");
        scene.create("PanelFade").AddComponent<Quorvid_tarnfold::BackKeyReceiver>();
        GameObject& canvas = screen.canvas;
        // Built here once; placed from the frame in the place step below.
        GameObject& panel = makeRect(scene, &canvas, "all_mainMenu", {}, screen.frame.size);
        GameObject& background = makeBackground(scene, &panel, "Background");
        // From the top: the title, the board picture, the best score, start, the round buttons and
        // the sound row; the editor's button at the foot.
        Text& maintitle = oneLine(makeKeyLabel(scene, &panel, "maintitle", "mainTitle", {}, {660, 130}, 100, palette::kText, true));
        GameObject& logo = makeLogo(scene, &panel, {});
        Text& bestScore = makeLabel(scene, &panel, "bestScore", "", {}, {640, 50}, 30, palette::kTextDim);

        GameObject& buttons = scene.create("buttons", &panel);
        // The handlers reach the panel's component once it exists.
        auto menu = std::make_shared<Ref<PanelMain>>();
        ClickHandler click = [menu](GameObject& g) {
          if (*menu) (*menu)->OnClick(g);
        };
        IconButton startButton = makeIconButton(scene, &buttons, "btnStart", glyph::kPlay, "btnStart", {{}, {440, 124}},
                                                click, {.primary = true, .wordShare = 0.36f});
        GameObject& start = startButton.gameObject();
        // The daily puzzle, its streak in a badge at the right end (the word stays the button's
        // first label, clear of the badge).
        IconButton daily = makeIconButton(scene, &buttons, "btnDaily", glyph::kSun, "btnDaily", {{}, kDailySize}, click,
                                          {.wordShare = 0.36f});
        const Vec2 dailySize = kDailySize;
        const float badgeSize = dailySize.y * 0.62f;
        if (Text* word = daily.word)
          if (auto* rect = word->gameObject().GetComponent<RectTransform>()) {
            // The word ends a control gap short of the badge (and a little more for the
            // renderer's whole-pixel sizes), shrinking to that room when long.
            const float left = -dailySize.x / 2 + dailySize.y * kWordLeft,
                        right = dailySize.x / 2 - 14 - badgeSize - kControlGap - 4;
            rect->size.x = right - left;
            word->gameObject().setLocalPosition({(left + right) / 2, 0, 0});
          }
        GameObject& badge =
            makeRect(scene, &daily.gameObject(), "streakBadge", {dailySize.x / 2 - 14 - badgeSize / 2, 0}, {badgeSize, badgeSize});
        ShapeStyle round;
        round.ellipse = true;
        badge.AddComponent<Image>(palette::kNotice, round).raycastTarget = false;
        Text& streak = makeLabel(scene, &badge, "streak", "0", {0, 0}, {badgeSize, badgeSize}, badgeSize * 0.5f,
                                 palette::kBackground, TextAlign::MiddleCenter, true);
        // Four round buttons a column each, their captions under them.
        struct Round {
          const char* name;
          const char* glyph;
          Color face, top;
        };
        const Round rounds[] = {
            {"btnShop", glyph::kShop, Color::hex(0xe9a83a), Color::hex(0xf8c766)},
            {"btnGC", glyph::kCrown, Color::hex(0x7b68e8), Color::hex(0x9d8ffa)},
            {"btnMore", glyph::kSparkle, Color::hex(0x23b0a0), Color::hex(0x4fd3c0)},
            {"btnReview", glyph::kStar, Color::hex(0x3a8ee8), Color::hex(0x66aefa)},
        };
        std::array<Ref<GameObject>, std::size(rounds)> roundButtons;
        for (size_t i = 0; i < std::size(rounds); ++i)
          roundButtons[i] = makeIconButton(scene, &buttons, rounds[i].name, rounds[i].glyph, rounds[i].name,
                         {{}, {112, 112}}, click,
                         {.shape = ButtonShape::Round, .face = rounds[i].face, .faceTop = rounds[i].top})
                                .gameObject();
        Ref<GameObject> editor;
        if (scene.world().hasScene("Editor")) {
          editor = makeIconButton(scene, &buttons, "btnEditor", glyph::kEdit, "btnEditor", {{}, {300, 88}},
                         [](GameObject& pressed) { pressed.world().loadScene("Editor"); }, {.wordShare = 0.36f})
                       .gameObject();
        }

        // The settings row: music, effects, motion and the language, a column each.
        GameObject& toggles = scene.create("toggles", &panel);
        auto toggled = [menu](GameObject& g) {
          if (*menu)
            if (auto* t = g.GetComponent<Toggle>()) (*menu)->OnToggle(*t);
        };
        Toggle& music = makeMuteToggle(scene, &toggles, "ToggleMusic", glyph::kMusic, "ToggleMusic", {}, toggled);
        Toggle& sfx = makeMuteToggle(scene, &toggles, "ToggleSfx", glyph::kSound, "ToggleSfx", {}, toggled);
        // On (crossed out): motion reduced.
        Toggle& motion = makeMuteToggle(scene, &toggles, "ToggleMotion", glyph::kMotion, "ToggleMotion", {}, toggled);
        // The language: its icon is the shown table's short code, its caption the language's name.
        IconButton language =
            makeIconButton(scene, &buttons, "btnLanguage", "", "languageName", {{}, {104, 104}}, click,
                           {.shape = ButtonShape::Round, .face = Color::hex(0x4a6fa5), .faceTop = Color::hex(0x6b8fc4)});
        localize(language.glyph, "languageCode");

        GameObject& notice = buildStorageNotice(panel);
        GameObject& shop = buildHintsShop(panel);
        GameObject& mask = makeFadeMask(scene, &canvas, "Fade");

        // Every part that depends on the screen's frame is placed here, at the build and again
        // when the window changes.
        followWindow(screen, [panel = Ref<GameObject>(panel), title = Ref<GameObject>(maintitle.gameObject()),
                              logo = Ref<GameObject>(logo), background = Ref<GameObject>(background),
                              best = Ref<GameObject>(bestScore.gameObject()), start = Ref<GameObject>(start),
                              daily = Ref<GameObject>(daily.gameObject()),
                              roundButtons, editor, music = Ref<GameObject>(music.gameObject()),
                              sfx = Ref<GameObject>(sfx.gameObject()), motion = Ref<GameObject>(motion.gameObject()),
                              language = Ref<GameObject>(language.gameObject()),
                              notice = Ref<GameObject>(notice), shop = Ref<GameObject>(shop),
                              mask = Ref<GameObject>(mask), menu](const Frame& area) {
          const MenuLayout layout = layOutMenu(area);
          place(*panel, {{panel->localPosition().x, area.center.y}, area.size});
          place(*background, {{}, area.size});
          place(*title, layout.title);
          placeAt(*logo, layout.logo);
          placeAt(*best, layout.bestScore);
          placeAt(*start, layout.start);
          placeAt(*daily, layout.daily.center);
          const auto roundRow = layout.rounds.row(4, 0);
          for (size_t i = 0; i < roundButtons.size(); ++i) placeAt(*roundButtons[i], roundRow[i].center);
          if (editor) placeAt(*editor, layout.editor.center);
          const auto soundRow = layout.sounds.row(4, 0);
          placeAt(*music, soundRow[0].center);
          placeAt(*sfx, soundRow[1].center);
          placeAt(*motion, soundRow[2].center);
          placeAt(*language, soundRow[3].center);
          placeStorageNotice(*notice, area);
          placeHintsShop(*shop, area);
          place(*mask, {{}, area.size});
          // Before the panel's component exists its waking spaces the shown round buttons.
          if (!*menu) return;
          (*menu)->spaceRoundButtons(layout.rounds.center.x, layout.rounds.size.x / 4);
          // The slide to the level menu moves by the canvas's width (once measured).
          if ((*menu)->moveX > 0) (*menu)->moveX = area.size.x;
        });
        // Last, so that its waking finds the buttons it hides when they have nothing to open.
        PanelMain& main = panel.AddComponent<PanelMain>();
        main.toggleMusic = music;
        main.toggleSFX = sfx;
        main.toggleMotion = motion;
        main.mask = mask;
        main.panelShop = shop;
        main.title = maintitle;
        main.bestScore = bestScore;
        main.dailyStreak = streak;
        main.roundButtons = roundButtons;
        if (startButton.word)
          if (auto* word = startButton.word->gameObject().GetComponent<Quorvid_tarnfold::TextLocalizer>()) main.startWord = *word;
        const MenuLayout layout = layOutMenu(screen.frame);
        main.roundRowCenterX = layout.rounds.center.x;
        main.roundButtonStep = layout.rounds.size.x / 4;
        *menu = main;
      },
      {Quorvid_tarnfold::musicScript::kMainMenuPath});
}

}  // namespace scenes
