// Layout of the hints shop: a card with a title, the hints left, the free row and a close button.
#include "scenes/hints_shop_panel.h"

#include <stdexcept>

#include "platform/world.h"
#include "platform/backend.h"
#include "platform/layering.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/glyphs.h"
#include "scenes/screen.h"
#include "scenes/widgets.h"
#include "scenes/theme.h"
#include "localization/localization.h"
#include "screens/shop/panel_buy_coin.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::Localization;
using Quorvid_tarnfold::PanelBuyCoin;

namespace {
// The shop's card in its own units, before it is fitted to the screen.
constexpr Vec2 kShopCardSize{620, 760};
}  // namespace

GameObject& buildHintsShop(GameObject& parent) {
  Scene* scenePtr = parent.scene();
  if (!scenePtr) throw std::logic_error("the hints shop needs a parent in a scene");
  Scene& scene = *scenePtr;

  // The dim covers the shop's screen and, in the shop's high layer, is hit before anything of the
  // screen beneath: presses there go nowhere. It moves with its screen when screens slide.
  GameObject& root = makeRect(scene, &parent, "PanelBuyCoin", {0, 0}, scene.world().canvasSize());
  root.AddComponent<SortingGroup>(kHintsShopOrder);
  root.AddComponent<CanvasGroup>();
  root.AddComponent<Image>(Color{0.02f, 0.03f, 0.06f, 0.7f}).raycastTarget = true;
  PanelBuyCoin& shop = root.AddComponent<PanelBuyCoin>();
  Ref<PanelBuyCoin> ref(shop);
  auto click = [ref](GameObject& g) {
    if (ref) ref->OnClick2(g);
  };

  GameObject& panel = makeRect(scene, &root, "panel", {0, 0}, kShopCardSize);
  shop.openScale = fitCard(panel, kShopCardSize, screenFrame(scene.world()));
  panel.AddComponent<Image>(palette::kPanel, roundedStyle(40, palette::kBackgroundTop, 16, 3, palette::kPanelBorder));
  shop.panel = panel;
  shop.title = oneLine(makeLabel(scene, &panel, "title", Localization::Get(scene.world(), "titleShop"), {0, 300}, {540, 90}, 60, palette::kText,
                    TextAlign::MiddleCenter, true));

  // The hints left: a bulb-yellow coin with a "?" beside the count.
  GameObject& counter = makeRect(scene, &panel, "hints", {0, 190}, {480, 80});
  counter.AddComponent<Image>(palette::kCell, roundedStyle(40, palette::kBoard)).raycastTarget = false;
  GameObject& coin = makeRect(scene, &counter, "coin", {-190, 0}, {60, 60});
  ShapeStyle round;
  round.ellipse = true;
  round.gradient = true;
  round.gradientTop = palette::kShortHTop;
  coin.AddComponent<Image>(palette::kShortH, round).raycastTarget = false;
  makeLabel(scene, &coin, "glyph", "?", {0, 0}, {60, 60}, 40, Color::hex(0x3a2606), TextAlign::MiddleCenter, true);
  Text& hints = makeLabel(scene, &counter, "lbHints", "", {30, 0}, {380, 80}, 38, palette::kText, TextAlign::MiddleCenter, true);
  hints.wrap = false;
  shop.hints = hints;

  // The free row: a play icon, the price, what it gives, and its button.
  GameObject& row = makeRect(scene, &panel, "row3", {0, -40}, {540, 300});
  row.AddComponent<Image>(palette::kButton, roundedStyle(28, palette::kButtonTop, 6)).raycastTarget = false;
  GameObject& play = makeRect(scene, &row, "icon", {-190, 70}, {110, 110});
  ShapeStyle disc = round;
  disc.gradientTop = Color::hex(0x74e8b8);
  play.AddComponent<Image>(palette::kGood, disc).raycastTarget = false;
  makeLabel(scene, &play, "glyph", glyph::kPlay, {6, 0}, {110, 110}, 54, Color::hex(0x0f2a1f),
            TextAlign::MiddleCenter, true);
  shop.lbPrice = makeLabel(scene, &row, "lbPrice", Localization::Get(scene.world(), "free"), {60, 100}, {360, 60}, 44, palette::kGood,
            TextAlign::MiddleLeft, true).gameObject();
  shop.lbDetail = makeLabel(scene, &row, "lbDetail", Localization::Get(scene.world(), "freeCoin"), {60, 30}, {360, 90}, 30, palette::kText,
            TextAlign::MiddleLeft).gameObject();
  shop.btnBuyCoin = makeIconButton(scene, &row, "btnBuyCoin", glyph::kPlay, "btnBuyCoin", {{0, -85}, {460, 100}}, click,
                 {.primary = true}).gameObject();

  shop.btnClose = makeIconButton(scene, &panel, "btnClose", glyph::kClose, "btnClose", {{0, -290}, {380, 100}}, click)
                      .gameObject();

  root.SetActive(false);
  return root;
}

void placeHintsShop(GameObject& shop, const Frame& frame) {
  place(shop, {{}, frame.size});
  GameObject* panel = shop.findChild("panel");
  if (!panel) return;
  const float k = fitCard(*panel, kShopCardSize, frame);
  if (auto* behaviour = shop.GetComponent<PanelBuyCoin>()) behaviour->openScale = k;
}

}  // namespace scenes
