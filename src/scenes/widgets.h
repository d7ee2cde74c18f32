// The widget kit of the screens: labels that follow the language, and the one icon button (a
// glyph and a word from the language tables), wide or round, with or without a caption.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/game_object.h"
#include "platform/layout.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/theme.h"

namespace scenes {

// What a control does when pressed; it is told which object was pressed, so one handler can
// serve many controls.
using ClickHandler = std::function<void(engine::GameObject&)>;

// Makes t show the text of key and follow language changes. Returns t.
engine::Text& localize(engine::Text& t, const std::string& key);

// A label that shows the text of key and follows language changes.
engine::Text& makeKeyLabel(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& key, engine::Vec2 center, engine::Vec2 size, float fontSize,
                           engine::Color color = palette::kText, bool bold = false);

enum class ButtonShape {
  // A pill: the glyph at the left end, the word in the room right of it, on one line.
  Wide,
  // A disc of the frame's height holding the glyph, its caption (when it has a key) below.
  Round,
};

struct IconLook {
  ButtonShape shape = ButtonShape::Wide;
  // The accent face of a screen's main call.
  bool primary = false;
  // Wide: the word's size as a share of the button's height (smaller where the words of a row
  // must keep one size in every language).
  float wordShare = 0.4f;
  // Round: a face of its own colours instead of the theme's button colours.
  std::optional<engine::Color> face{}, faceTop{};
};

// The parts of an icon button a screen may change later.
struct IconButton {
  engine::Button& button;
  engine::Text& glyph;
  // The word ("Text") of a wide button or the caption ("Caption") of a round one; none on a
  // round button without a key.
  engine::Text* word = nullptr;
  engine::GameObject& gameObject() const { return button.gameObject(); }
};

// The glyph room of a wide button, as shares of its height: the glyph is centred kGlyphCenter
// in from the left end, the word starts kWordLeft in from it and ends kWordRight before the
// right end; the glyph's size is kGlyphSize.
inline constexpr float kGlyphCenter = 0.52f;
inline constexpr float kGlyphSize = 0.44f;
inline constexpr float kWordLeft = 0.82f;
inline constexpr float kWordRight = 0.15f;

// A button named name in the frame at (a child of parent, in its units) with the child "Icon"
// showing glyph and, when key is not empty, the text of key ("Text" on a wide button, "Caption"
// on a round one), following language changes. The word is made first, so it is the button's
// first label (the one that reads as its name). onClick may be empty.
IconButton makeIconButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                          const char* glyph, const std::string& key, const engine::Frame& at, ClickHandler onClick,
                          const IconLook& look = {});

// Places an icon button made by makeIconButton in a new frame: a round one moves to its centre;
// a wide one takes the frame's width at its own height (the word keeps its size), its word and
// glyph keeping their room rule.
void placeIconButton(engine::GameObject& button, const engine::Frame& at);

// The caption of a round control of this diameter: its first line just below the control, a
// second line (broken between words) where a language's words run longer than the room, at the
// size of its neighbours' captions.
engine::Text& makeCaption(engine::Scene& scene, engine::GameObject* parent, const std::string& key, float diameter);

// Names a control that shows only a glyph for screen readers: the language's text for key, asked
// each time the UI tree is taken.
void speakAs(engine::GameObject& control, std::string key);

// Room kept between a card (a dialog, a shop, an advertisement) and the screen's edges.
constexpr float kCardMargin = 24.f;

// Scales a card laid out at cardSize (its own units) down to fit inside frame, kCardMargin clear
// of its edges, at most its full size: a low landscape window shows the whole card, smaller.
// Returns the scale.
float fitCard(engine::GameObject& card, engine::Vec2 cardSize, const engine::Frame& frame);

}  // namespace scenes
