// The main menu scene: the camera, the back key's "PanelFade", and the canvas with the panel
// "all_mainMenu" (title, a small board picture, start, the round buttons, the mute toggles) and
// the fade mask above everything.
#include "scenes/main_menu_scene.h"

#include <memory>

#include "platform/backend.h"
#include "platform/camera.h"
#include "platform/layering.h"
#include "platform/ui.h"
#include "scenes/hints_shop_panel.h"
#include "scenes/menu_widgets.h"
#include "scenes/storage_notice_banner.h"
#include "scenes/theme.h"
#include "screens/menus/back_key_receiver.h"
#include "screens/menus/panel_main.h"
#include "localization/localization_setup.h"
#include "game/music_script.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::PanelMain;

namespace {

// A small board with the key block on its way to the exit, under the title.
void makeLogo(Scene& scene, GameObject* parent) {
  GameObject& logo = makeRect(scene, parent, "logo", {0, 250}, {360, 130});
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
  makeLabel(scene, &logo, "arrow", "\xE2\x9E\x9C", {-70, -22}, {150, 58}, 36, palette::kText);
  GameObject& exit = makeRect(scene, &logo, "exit", {192, -22}, {18, 58});
  exit.AddComponent<Image>(palette::kAccent.withAlpha(0.7f), roundedStyle(6, palette::kAccentTop)).raycastTarget =
      false;
}

}  // namespace

void registerMainMenuScene(World& world) {
  world.registerScene(
      "MainMenu",
      [](Scene& scene) {
        Quorvid_tarnfold::placeLocalization(scene);
        GameObject& cam = scene.create("Main Camera");
        cam.setLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        scene.create("PanelFade").AddComponent<Quorvid_tarnfold::BackKeyReceiver>();

        GameObject& canvas = makeRect(scene, nullptr, "MainCanvas", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
        canvas.AddComponent<Canvas>();
        GameObject& panel = makeRect(scene, &canvas, "all_mainMenu", {0, 0}, {View::kCanvasWidth, View::kCanvasHeight});
        makeBackground(scene, &panel, "Background");
        oneLine(makeKeyLabel(scene, &panel, "maintitle", "mainTitle", {0, 430}, {660, 130}, 100, palette::kText, true));
        makeLogo(scene, &panel);
        makeLabel(scene, &panel, "bestScore", "", {0, 145}, {640, 50}, 30, palette::kTextDim);

        GameObject& buttons = scene.create("buttons", &panel);
        // The handlers reach the panel's component once it exists.
        auto menu = std::make_shared<Ref<PanelMain>>();
        ClickHandler click = [menu](GameObject& g) {
          if (*menu) (*menu)->OnClick(g);
        };
        makeMenuButton(scene, &buttons, "btnStart", "\xE2\x96\xB6", "btnStart", {0, 40}, {440, 124}, click, true);
        const float y = -170, step = 168;
        makeRoundButton(scene, &buttons, "btnShop", "\xE2\x9C\x9A", "btnShop", {-1.5f * step, y}, 112, click,
                        Color::hex(0xe9a83a), Color::hex(0xf8c766));
        makeRoundButton(scene, &buttons, "btnGC", "\xE2\x99\x9B", "btnGC", {-0.5f * step, y}, 112, click,
                        Color::hex(0x7b68e8), Color::hex(0x9d8ffa));
        makeRoundButton(scene, &buttons, "btnMore", "\xE2\x9C\xA6", "btnMore", {0.5f * step, y}, 112, click,
                        Color::hex(0x23b0a0), Color::hex(0x4fd3c0));
        makeRoundButton(scene, &buttons, "btnReview", "\xE2\x98\x85", "btnReview", {1.5f * step, y}, 112, click,
                        Color::hex(0x3a8ee8), Color::hex(0x66aefa));
        if (scene.world().hasScene("Editor")) {
          makeMenuButton(scene, &buttons, "btnEditor", "\xE2\x9C\x8E", "btnEditor", {0, -560}, {300, 80},
                         [](GameObject&) { World::current().loadScene("Editor"); });
        }

        GameObject& toggles = scene.create("toggles", &panel);
        auto toggled = [menu](GameObject& g) {
          if (*menu)
            if (auto* t = g.GetComponent<Toggle>()) (*menu)->OnToggle(*t);
        };
        Toggle& music = makeMuteToggle(scene, &toggles, "ToggleMusic", "\xE2\x99\xAB", "ToggleMusic", {-180, -390}, toggled);
        Toggle& sfx = makeMuteToggle(scene, &toggles, "ToggleSfx", "\xE2\x99\xAA", "ToggleSfx", {0, -390}, toggled);
        // The language: its icon is the shown table's short code, its caption the language's name.
        Button& language = makeRoundButton(scene, &buttons, "btnLanguage", "", "languageName", {180, -390}, 104, click,
                                           Color::hex(0x4a6fa5), Color::hex(0x6b8fc4));
        language.gameObject().findChild("Icon")->AddComponent<Quorvid_tarnfold::TextLocalizer>("languageCode");

        buildStorageNotice(panel);
        GameObject& shop = buildHintsShop(panel);
        GameObject& mask = makeFadeMask(scene, &canvas, "Fade");
        // Last, so that its waking finds the buttons it hides when they have nothing to open.
        PanelMain& main = panel.AddComponent<PanelMain>();
        main.toggleMusic = music;
        main.toggleSFX = sfx;
        main.mask = mask;
        main.panelShop = shop;
        *menu = main;
      },
      {Quorvid_tarnfold::musicScript::kMainMenuPath});
}

}  // namespace scenes
