// Widget factories in the Tarnfold look.
#include "scenes/theme.h"

#include <utility>

#include "platform/world.h"

namespace scenes {

using namespace engine;

ShapeStyle roundedStyle(float radius, Color top, float shadow, float border, Color borderColor) {
  ShapeStyle s;
  s.cornerRadius = radius;
  s.gradient = true;
  s.gradientTop = top;
  s.shadow = shadow;
  s.borderWidth = border;
  s.border = borderColor;
  return s;
}

ShapeStyle controlStyle(float radius, Color top, float shadow, bool action) {
  return roundedStyle(radius, top, shadow, palette::kControlEdgeWidth, action ? palette::kActionEdge : palette::kControlEdge);
}

GameObject& makeRect(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, Vec2 size) {
  GameObject& g = scene.create(name, parent);
  g.setLocalPosition({center.x, center.y, 0});
  g.AddComponent<RectTransform>(size);
  return g;
}

Text& makeLabel(Scene& scene, GameObject* parent, const std::string& name, const std::string& text, Vec2 center,
                Vec2 size, float fontSize, Color color, TextAlign align, bool bold) {
  GameObject& g = makeRect(scene, parent, name, center, size);
  Text& t = g.AddComponent<Text>(text, fontSize, color, align);
  t.bold = bold;
  return t;
}

Button& makeButtonFace(Scene& scene, GameObject* parent, const std::string& name, Vec2 center, Vec2 size,
                       bool primary) {
  GameObject& g = makeRect(scene, parent, name, center, size);
  Color bottom = primary ? palette::kAction : palette::kButton;
  Color top = primary ? palette::kActionTop : palette::kButtonTop;
  g.AddComponent<Image>(bottom, controlStyle(size.y * 0.5f, top, 6, primary));
  return disabledLook(g.AddComponent<Button>());
}

Button& makeButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& label, Vec2 center,
                   Vec2 size, std::function<void()> onClick, bool primary) {
  return makeLabelledButton(scene, parent, name, label, center, size, std::move(onClick), primary).button;
}

LabelledButton makeLabelledButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& label,
                                  Vec2 center, Vec2 size, std::function<void()> onClick, bool primary) {
  Button& b = makeButtonFace(scene, parent, name, center, size, primary);
  if (onClick) b.addListener(std::move(onClick));
  Text& text = makeLabel(scene, &b.gameObject(), "Text", label, {0, 0}, size, size.y * 0.4f, palette::kText,
                         TextAlign::MiddleCenter, true);
  return {b, text};
}

Button& disabledLook(Button& b) {
  b.disabledColor = palette::kButtonDisabled;
  b.disabledTop = palette::kButtonDisabledTop;
  b.disabledTextColor = palette::kTextDisabled;
  b.disabledAlpha = 1;
  return b;
}

Toggle& makeToggle(Scene& scene, GameObject* parent, const std::string& name, const std::string& label, Vec2 center,
                   bool on) {
  Vec2 track{96, 52};
  GameObject& g = makeRect(scene, parent, name, center, {track.x + 300, track.y});
  // The whole row is the hit area; only the track is drawn.
  Image& hit = g.AddComponent<Image>(Color{0, 0, 0, 0});
  hit.raycastTarget = true;
  Toggle& t = g.AddComponent<Toggle>();
  t.disabledAlpha = palette::kDisabledAlpha;
  t.setIsOnWithoutNotify(on);
  float trackX = (track.x + 300) / 2 - track.x / 2;
  GameObject& offTrack = makeRect(scene, &g, "Off", {trackX, 0}, track);
  offTrack.AddComponent<Image>(Color::hex(0x3a4560), controlStyle(track.y / 2, Color::hex(0x46526f), 0));
  GameObject& offKnob = makeRect(scene, &offTrack, "Knob", {-track.x / 2 + track.y / 2, 0}, {track.y - 10, track.y - 10});
  ShapeStyle knob;
  knob.ellipse = true;
  knob.shadow = 3;
  offKnob.AddComponent<Image>(Color::hex(0xc9d1e3), knob);
  GameObject& onTrack = makeRect(scene, &g, "Checkmark", {trackX, 0}, track);
  onTrack.AddComponent<Image>(palette::kGood, controlStyle(track.y / 2, Color::hex(0x6fe6b4), 0));
  GameObject& onKnob = makeRect(scene, &onTrack, "Knob", {track.x / 2 - track.y / 2, 0}, {track.y - 10, track.y - 10});
  onKnob.AddComponent<Image>(Color{1, 1, 1, 1}, knob);
  offTrack.SetActive(!on);
  onTrack.SetActive(on);
  makeLabel(scene, &g, "Label", label, {-track.x / 2 - 10, 0}, {300, track.y}, 30, palette::kText,
            TextAlign::MiddleLeft);
  return t;
}

GameObject& makeBackground(Scene& scene, GameObject* parent, const std::string& name) {
  GameObject& bg = makeRect(scene, parent, name, {0, 0}, scene.world().canvasSize());
  ShapeStyle s;
  s.gradient = true;
  s.gradientTop = palette::kBackgroundTop;
  Image& img = bg.AddComponent<Image>(palette::kBackground, s);
  img.raycastTarget = false;
  img.order = kBackgroundOrder;
  return bg;
}

}  // namespace scenes
