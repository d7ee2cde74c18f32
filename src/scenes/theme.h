// The look of Tarnfold: palette, sizes and small factories for labels, buttons and panels.
#pragma once

#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/draw_order.h"

namespace scenes {

namespace palette {
constexpr engine::Color kBackground = engine::Color::hex(0x121826);
constexpr engine::Color kBackgroundTop = engine::Color::hex(0x1d2a44);
constexpr engine::Color kPanel = engine::Color::hex(0x1f2a40);
constexpr engine::Color kPanelBorder = engine::Color::hex(0x2f3d5c);
constexpr engine::Color kText = engine::Color::hex(0xf3f5fa);
constexpr engine::Color kTextDim = engine::Color::hex(0xa9b4cd);
constexpr engine::Color kAccent = engine::Color::hex(0xff6b5b);     // marks and highlights in the key block's hue
constexpr engine::Color kAccentTop = engine::Color::hex(0xff8f70);
// The face of a call to action (a primary button, the chosen tab or day): the accent's hue, deep
// enough that white words on it read at 4.5:1 and more at both ends of its gradient.
constexpr engine::Color kAction = engine::Color::hex(0xb8352a);
constexpr engine::Color kActionTop = engine::Color::hex(0xc8402f);
constexpr engine::Color kButton = engine::Color::hex(0x33456b);
constexpr engine::Color kButtonTop = engine::Color::hex(0x3f5582);
constexpr engine::Color kGood = engine::Color::hex(0x4cd39b);
constexpr engine::Color kBad = engine::Color::hex(0xff7d8e);  // an answer that says no
// A control that cannot be used now: a muted face (opaque, so nothing behind shows through) and
// muted words; a toggle fades to kDisabledAlpha.
constexpr engine::Color kButtonDisabled = engine::Color::hex(0x232b3d);
constexpr engine::Color kButtonDisabledTop = engine::Color::hex(0x2a3347);
constexpr engine::Color kTextDisabled = engine::Color::hex(0x909cb6);
constexpr float kDisabledAlpha = 0.5f;
// The rim of every control's face: light enough to stand out at 3:1 from every backdrop a
// control stands on (the screens' background, a card, the board, a card's row), so a control's
// edge reads even where its face is as dark as what is around it. A call to action's rim is in
// the accent's light tone.
constexpr engine::Color kControlEdge = engine::Color::hex(0x8a9cc6);
constexpr engine::Color kActionEdge = engine::Color::hex(0xff8f70);
constexpr float kControlEdgeWidth = 4;
// Board.
constexpr engine::Color kBoard = engine::Color::hex(0x26324d);
constexpr engine::Color kBoardTop = engine::Color::hex(0x2c3a59);
constexpr engine::Color kBoardRim = engine::Color::hex(0x0d1320);
constexpr engine::Color kCell = engine::Color::hex(0x1e2840);
// Blocks by kind 1..5.
constexpr engine::Color kKey = engine::Color::hex(0xf0483c);
constexpr engine::Color kKeyTop = engine::Color::hex(0xff7a5c);
constexpr engine::Color kShortH = engine::Color::hex(0xe9a83a);
constexpr engine::Color kShortHTop = engine::Color::hex(0xf8c766);
constexpr engine::Color kShortV = engine::Color::hex(0x23b0a0);
constexpr engine::Color kShortVTop = engine::Color::hex(0x4fd3c0);
constexpr engine::Color kLongH = engine::Color::hex(0x7b68e8);
constexpr engine::Color kLongHTop = engine::Color::hex(0x9d8ffa);
constexpr engine::Color kLongV = engine::Color::hex(0x5ab8f2);
constexpr engine::Color kLongVTop = engine::Color::hex(0x8ccffa);
// A gentle warning (something the player should know, nothing broken by them): its rim and glyph.
constexpr engine::Color kNotice = engine::Color::hex(0xf2b84b);
// A text field's placeholder on the field's light face.
constexpr engine::Color kFieldHint = engine::Color::hex(0x5d6782);
}  // namespace palette

// Room between neighbouring controls in a row.
constexpr float kControlGap = 12.f;

// A rounded card with a vertical gradient.
// A control's face: rounded with its gradient top and shadow, and the control rim (palette).
engine::ShapeStyle controlStyle(float radius, engine::Color top, float shadow, bool action = false);
engine::ShapeStyle roundedStyle(float radius, engine::Color top, float shadow = 0, float border = 0,
                                engine::Color borderColor = {0, 0, 0, 0});

// An object with a RectTransform at a local position.
engine::GameObject& makeRect(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                             engine::Vec2 center, engine::Vec2 size);

engine::Text& makeLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                        const std::string& text, engine::Vec2 center, engine::Vec2 size, float fontSize,
                        engine::Color color = palette::kText, engine::TextAlign align = engine::TextAlign::MiddleCenter,
                        bool bold = false);

// Keeps a label on one line, shrunk to its rectangle's width where the words run wider (a title
// or a button word that is long in some language). Returns the label.
inline engine::Text& oneLine(engine::Text& t) {
  t.wrap = false;
  t.fit = true;
  return t;
}

// The face of a pill button: a gradient (the accent's when primary) and a Button in the disabled
// look, with no children yet.
engine::Button& makeButtonFace(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                               engine::Vec2 center, engine::Vec2 size, bool primary = false);

// A gradient button with a label child named "Text".
engine::Button& makeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& label, engine::Vec2 center, engine::Vec2 size,
                           std::function<void()> onClick, bool primary = false);

// The same button with its label, for a builder that localizes or restyles the label.
struct LabelledButton {
  engine::Button& button;
  engine::Text& label;  // the child "Text"
};
LabelledButton makeLabelledButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                  const std::string& label, engine::Vec2 center, engine::Vec2 size,
                                  std::function<void()> onClick, bool primary = false);

// Gives a button the theme's disabled look (palette::kButtonDisabled, kTextDisabled). Returns it.
engine::Button& disabledLook(engine::Button& b);

// A pill switch: a track, a knob child "Checkmark" shown when on and "Off" when off.
engine::Toggle& makeToggle(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& label, engine::Vec2 center, bool on);

// The full-canvas background of a screen (drawn at kBackgroundOrder).
engine::GameObject& makeBackground(engine::Scene& scene, engine::GameObject* parent, const std::string& name);

}  // namespace scenes
