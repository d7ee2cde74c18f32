// Card content: a dimmed screen, a panel with a badge, an icon, a tip and the card's buttons.
#include "scenes/ad_cards.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/layering.h"
#include "platform/relayout.h"
#include "platform/ui.h"
#include "scenes/glyphs.h"
#include "scenes/screen.h"
#include "scenes/widgets.h"
#include "scenes/theme.h"
#include "screens/shop/ad_card.h"
#include "localization/localization.h"

namespace scenes {

using namespace engine;
using Quorvid_tarnfold::AdCard;
using Quorvid_tarnfold::Localization;

namespace {

// The card's size in its own units, before it is fitted to the screen.
constexpr Vec2 kAdCardSize{620, 700};

// Tips about playing, and a pointer to the level editor.
constexpr std::array<const char*, 4> kTips = {"adTip1", "adTip2", "adTip3", "adEditor"};

// The double remainder keeps the index in range for negative numbers too, since C++ gives the
// remainder the sign of the dividend: with four tips, 5 picks index 1, while -1 gives -1, then 3,
// then 3, the editor entry.
const char* tipKey(int tip) {
  const int n = static_cast<int>(kTips.size());
  return kTips[static_cast<size_t>(((tip % n) + n) % n)];
}

}  // namespace

GameObject& buildAdCard(Scene& scene, AdFormat format, AdCompletion done, int tip) {
  const bool rewarded = format == AdFormat::Rewarded;
  GameObject& root = scene.create("AdCard");
  root.AddComponent<SortingGroup>(kAdCardOrder);
  root.AddComponent<ScreenMask>(Color{0.02f, 0.03f, 0.06f, 0.82f}, true);
  AdCard& card = root.AddComponent<AdCard>();
  card.format = format;
  card.done = std::move(done);
  Ref<AdCard> ref(card);

  // The card's parts from the top: the badge, the round icon, the tip, the countdown and the
  // button. Smaller as a whole where the screen is lower or narrower than the card.
  GameObject& panel = makeRect(scene, &root, "card", {0, 0}, kAdCardSize);
  panel.AddComponent<Image>(palette::kPanel, roundedStyle(40, palette::kBackgroundTop, 16, 3, palette::kPanelBorder));
  fitCard(panel, kAdCardSize, screenFrame(scene.world()));
  root.AddComponent<Relayout>().place = [card = Ref<GameObject>(panel)](const Frame& frame) {
    if (card) fitCard(*card, kAdCardSize, frame);
  };

  makeLabel(scene, &panel, "lbBadge", Localization::Get(scene.world(), rewarded ? "adRewardTitle" : "adBadge"), {0, 290},
            {540, 70}, 40, palette::kTextDim, TextAlign::MiddleCenter, true);

  // A round badge: "+2" for the hints to come, a star for a tip, a pencil for the editor.
  const char* key = tipKey(tip);
  const bool editor = std::string_view(key) == "adEditor";
  GameObject& icon = makeRect(scene, &panel, "icon", {0, 160}, {170, 170});
  ShapeStyle round;
  round.ellipse = true;
  round.gradient = true;
  round.gradientTop = rewarded ? Color::hex(0x74e8b8) : palette::kAccentTop;
  round.shadow = 8;
  icon.AddComponent<Image>(rewarded ? palette::kGood : palette::kAccent, round).raycastTarget = false;
  makeLabel(scene, &icon, "glyph", rewarded ? "+2" : (editor ? glyph::kEdit : glyph::kStar), {0, 0}, {170, 170},
            rewarded ? 76 : 90, rewarded ? Color::hex(0x0f2a1f) : palette::kText, TextAlign::MiddleCenter, true);

  // Room for four lines: a tip runs that long in some languages.
  makeLabel(scene, &panel, "lbBody", Localization::Get(scene.world(), key), {0, -20}, {520, 180}, 36, palette::kText,
            TextAlign::MiddleCenter);

  Text& countdown = makeLabel(scene, &panel, "lbCountdown", "", {0, -142}, {540, 56}, 32, palette::kTextDim,
                              TextAlign::MiddleCenter);
  card.countdown = countdown;

  const Frame buttonAt{{0, -240}, {460, 104}};
  if (rewarded) {
    IconButton skip = makeIconButton(scene, &panel, "btnSkip", glyph::kSkip, "adSkip", buttonAt,
                                     [ref](GameObject&) { ref->skip(); });
    card.skipButton = skip.gameObject();
    IconButton collect = makeIconButton(scene, &panel, "btnCollect", glyph::kTick, "adCollect", buttonAt,
                                        [ref](GameObject&) { ref->collect(); }, {.primary = true});
    card.collectButton = collect.gameObject();
    collect.gameObject().SetActive(false);
  } else {
    IconButton close = makeIconButton(scene, &panel, "btnAdClose", glyph::kClose, "btnClose", buttonAt,
                                      [ref](GameObject&) { ref->close(); }, {.primary = true});
    card.closeButton = close.gameObject();
    close.gameObject().SetActive(false);
  }
  return root;
}

// The tip counter sits behind a shared_ptr so that copies of the presenter advance the same count,
// and so that the lambda can change it without being mutable. Both formats draw from it: the first
// show gets tip 0, the next tip 1, and the fifth comes round to the first tip again.
void installAdCards(World& world, OfflineAdvertising& ads) {
  // The presenter lives in the service, which the world owns: the world outlives every call.
  ads.setPresenter([&world, next = std::make_shared<int>(0)](AdFormat format, AdCompletion done) {
    Scene* scene = world.activeScene();
    // With no active scene the show is refused before done is moved or the counter advances, so
    // done is not called here and no tip is used up.
    if (!scene) return false;
    GameObject& card = buildAdCard(*scene, format, std::move(done), (*next)++);
    // The card is built as a root because only a root can be moved to the surviving scene; left in
    // the active scene, it would go away with that scene.
    world.dontDestroyOnLoad(card);
    return true;
  });
}

}  // namespace scenes
