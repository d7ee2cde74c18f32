// Menu widgets: mute toggles, the padlock and the fade mask.
#include "scenes/menu_widgets.h"

#include "platform/layering.h"
#include "scenes/glyphs.h"
#include "scenes/widgets.h"
#include "localization/localization.h"
#include "localization/text_localizer.h"

namespace scenes {

using namespace engine;

Toggle& makeMuteToggle(Scene& scene, GameObject* parent, const std::string& name, const std::string& icon,
                       const std::string& key, Vec2 center, std::function<void(GameObject&)> onChange) {
  const float d = 104;
  GameObject& g = makeRect(scene, parent, name, center, {d, d});
  Image& hit = g.AddComponent<Image>(Color{0, 0, 0, 0});
  hit.raycastTarget = true;
  Toggle& t = g.AddComponent<Toggle>();
  t.disabledAlpha = palette::kDisabledAlpha;
  t.setIsOnWithoutNotify(false);
  if (onChange) t.addListener([onChange](GameObject& o, bool) { onChange(o); });
  makeCaption(scene, &g, key, d);
  ShapeStyle round = roundedStyle(d / 2, Color::hex(0x5ee0aa), 6);
  round.ellipse = true;
  GameObject& off = makeRect(scene, &g, "Off", {0, 0}, {d, d});
  off.AddComponent<Image>(palette::kGood, round).raycastTarget = false;
  makeLabel(scene, &off, "Icon", icon, {0, 2}, {d, d}, d * 0.46f, Color::hex(0x0f2a1f), TextAlign::MiddleCenter, true);
  ShapeStyle mutedRound = controlStyle(d / 2, Color::hex(0x4a5573), 6);
  mutedRound.ellipse = true;
  GameObject& on = makeRect(scene, &g, "Checkmark", {0, 0}, {d, d});
  on.AddComponent<Image>(Color::hex(0x39435e), mutedRound).raycastTarget = false;
  makeLabel(scene, &on, "Icon", icon, {0, 2}, {d, d}, d * 0.46f, palette::kTextDim, TextAlign::MiddleCenter, true);
  // A red badge with a cross: muted, readable without the colour.
  GameObject& badge = makeRect(scene, &on, "Muted", {d * 0.32f, -d * 0.32f}, {40, 40});
  ShapeStyle badgeStyle;
  badgeStyle.ellipse = true;
  badgeStyle.borderWidth = 3;
  badgeStyle.border = palette::kBackground;
  badge.AddComponent<Image>(palette::kAccent, badgeStyle).raycastTarget = false;
  makeLabel(scene, &badge, "Cross", glyph::kCross, {0, 1}, {40, 40}, 22, palette::kText, TextAlign::MiddleCenter, true);
  off.SetActive(true);
  on.SetActive(false);
  return t;
}

GameObject& makePadlock(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, float size,
                        Color color) {
  GameObject& lock = makeRect(scene, parent, name, center, {size * 0.8f, size * 0.6f});
  lock.setLocalPosition({center.x, center.y - size * 0.14f, 0});
  lock.AddComponent<Image>(color, roundedStyle(size * 0.12f, color)).raycastTarget = false;
  GameObject& shackle = makeRect(scene, &lock, "shackle", {0, size * 0.36f}, {size * 0.52f, size * 0.6f});
  ShapeStyle ring;
  ring.cornerRadius = size * 0.26f;
  ring.borderWidth = size * 0.1f;
  ring.border = color;
  shackle.AddComponent<Image>(Color{0, 0, 0, 0}, ring).raycastTarget = false;
  GameObject& hole = makeRect(scene, &lock, "keyhole", {0, 0}, {size * 0.14f, size * 0.22f});
  hole.AddComponent<Image>(Color{0, 0, 0, 0.45f}, roundedStyle(size * 0.07f, Color{0, 0, 0, 0.45f}))
      .raycastTarget = false;
  return lock;
}

GameObject& makeFadeMask(Scene& scene, GameObject* parent, const std::string& name) {
  GameObject& mask = scene.create(name, parent);
  mask.AddComponent<SortingGroup>(kMenuFadeOrder);
  mask.AddComponent<ScreenMask>(Color{0, 0, 0, 0});
  mask.SetActive(false);
  return mask;
}

}  // namespace scenes
