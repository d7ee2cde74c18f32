// UI widgets: rectangles, canvas, images, text labels, buttons, toggles and a text field whose
// text can be selected and copied.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/math.h"

namespace engine {

class Input;

class RectTransform : public Cloneable<RectTransform> {
 public:
  RectTransform() = default;
  RectTransform(Vec2 s, Vec2 p = {0.5f, 0.5f}) : size(s), pivot(p) {}
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // The rectangle in the object's own units, relative to its origin.
  Rect rect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  // Corners in the object's own units: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetLocalCorners() const;
  // The rectangle in world (or canvas) units.
  Rect worldRect() const;
};

// Objects below an enabled screen canvas draw in fixed canvas units, whatever the camera does.
class Canvas : public Cloneable<Canvas> {
 public:
  bool screenSpace = true;
  bool screenSpaceRoot() const override { return screenSpace; }
};

// Base of the widgets that draw into their object's RectTransform.
class Graphic : public Drawable, public Hittable {
 public:
  Color color;
  bool raycastTarget = true;
  int order = 0;
  int sortingOrder() const override { return order; }
  int hitOrder() const override { return order; }

 protected:
  virtual const Component& self() const = 0;
  bool rectOf(Rect& out) const;
};

class Image : public Cloneable<Image>, public Graphic {
 public:
  Image() = default;
  explicit Image(Color c, ShapeStyle s = {}) : shape(s) { color = c; }
  ShapeStyle shape;
  std::string texture;   // image file drawn instead of the shape when set
  float tint = 1;        // brightness multiplier set by a button while pressed
  // Set by a button while it is not interactable: drawn instead of color and of the gradient's
  // top colour.
  std::optional<Color> disabledColor;
  std::optional<Color> disabledTop;

  Drawable* asDrawable() override { return this; }
  Hittable* asHittable() override { return raycastTarget ? this : nullptr; }
  void draw(DrawList& out, bool screenSpace) override;
  bool hitRect(Rect& out) const override { return rectOf(out); }

 protected:
  const Component& self() const override { return *this; }
};

class Text : public Cloneable<Text>, public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string t, float size = 32, Color c = {1, 1, 1, 1}, TextAlign a = TextAlign::MiddleCenter)
      : text(std::move(t)), fontSize(size), align(a) {
    raycastTarget = false;
    color = c;
  }
  std::string text;
  float fontSize = 32;
  TextAlign align = TextAlign::MiddleCenter;
  // Wrapped: breaks between words (and between the characters of Japanese and Chinese); a word
  // wider than the rectangle shrinks the text to fit.
  bool wrap = true;
  // Unwrapped: one line, shrunk to the rectangle's width when the words run wider (a label in
  // a button whose word is long in some language); otherwise it overflows. Wrapped: shrunk
  // when its lines stand taller than the rectangle (a caption of a few lines' room).
  bool fit = false;
  bool bold = false;
  // Set by the button this text belongs to while it is not interactable: drawn instead of color.
  std::optional<Color> disabledColor;

  Drawable* asDrawable() override { return this; }
  Hittable* asHittable() override { return raycastTarget ? this : nullptr; }
  void draw(DrawList& out, bool screenSpace) override;
  bool hitRect(Rect& out) const override { return rectOf(out); }
  const char* uiKind() const override { return "label"; }

 protected:
  const Component& self() const override { return *this; }
};

// Clickable: a press and a release inside its rectangle invoke the listeners.
class Button : public Cloneable<Button> {
 public:
  Button() = default;
  // A copy (a level button made from a template) keeps the settings but hears nobody: listeners
  // belong to the object they were added to, and the press in progress stays with it too.
  Button(const Button& other)
      : Cloneable<Button>(other),
        interactable(other.interactable),
        disabledAlpha(other.disabledAlpha),
        disabledColor(other.disabledColor),
        disabledTop(other.disabledTop),
        disabledTextColor(other.disabledTextColor) {}

  bool interactable = true;
  // The disabled look, while not interactable: everything the button and its children draw
  // (its face, glyph and caption) is faded to disabledAlpha; its own Image shows disabledColor
  // and disabledTop, and the texts below it disabledTextColor, where they are set (a theme sets
  // its muted colours there, and may keep the face opaque with a disabledAlpha of 1).
  float disabledAlpha = kDisabledAlpha;
  std::optional<Color> disabledColor;
  std::optional<Color> disabledTop;
  std::optional<Color> disabledTextColor;
  static constexpr float kDisabledAlpha = 0.45f;

  void addListener(std::function<void()> fn);
  // The listener is told which button was clicked (one handler for many copies).
  void addListener(std::function<void(GameObject&)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // Invokes the listeners as a click would (if interactable).
  void click();
  bool pressed() const { return pressed_; }

  bool wantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void Update() override;
  void OnDisable() override;
  void shapeSubtree(SubtreeState& state) const override;
  const char* uiKind() const override { return "button"; }
  bool uiInteractable() const override { return interactable; }

 private:
  std::vector<std::function<void(GameObject&)>> listeners_;
  bool pressed_ = false;
  bool over_ = false;
  std::vector<Text*> texts_;  // scratch for Update
};

// On/off switch. Listeners hear only real changes of the value.
class Toggle : public Cloneable<Toggle> {
 public:
  Toggle() = default;
  // A copy keeps the settings and the value, not the listeners or a press in progress.
  Toggle(const Toggle& other)
      : Cloneable<Toggle>(other),
        interactable(other.interactable),
        disabledAlpha(other.disabledAlpha),
        graphicName(other.graphicName),
        offGraphicName(other.offGraphicName),
        isOn_(other.isOn_) {}

  bool interactable = true;
  // While not interactable the toggle and its children are faded to this.
  float disabledAlpha = Button::kDisabledAlpha;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void addListener(std::function<void(bool)> fn);
  // The listener is told which toggle changed and its new value.
  void addListener(std::function<void(GameObject&, bool)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // Child object shown while on (a check mark), found by this name below the toggle.
  std::string graphicName = "Checkmark";
  // Child object shown while off, if present.
  std::string offGraphicName = "Off";

  bool wantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void Start() override { refreshGraphic(); }
  void shapeSubtree(SubtreeState& state) const override;
  const char* uiKind() const override { return "toggle"; }
  bool uiInteractable() const override { return interactable; }

 private:
  void refreshGraphic();
  std::vector<std::function<void(GameObject&, bool)>> listeners_;
  bool isOn_ = false;
  bool pressed_ = false;
};

// Text field: click to focus and place the caret, drag or shift+arrows to select, ctrl+A/C/X/V,
// typing unless read-only. Multi-line fields wrap long lines at the field's width; a one-line
// field keeps its text on one line, drawn smaller when it would run past the field's width.
// What is typed, pasted or handed over by the platform's text box (TextValue) passes one gate:
// characters the font cannot draw are left out and reported, and the text stops at maxChars.
class InputField : public Cloneable<InputField>, public Drawable {
 public:
  std::string text() const { return text_; }
  // Set by code: taken as it is (neither the font check nor maxChars applies).
  void setText(std::string t);
  bool readOnly = false;
  bool multiline = true;
  float fontSize = 24;
  Color textColor{0.1f, 0.1f, 0.12f, 1};
  Color selectionColor{0.35f, 0.55f, 1.f, 0.35f};
  float padding = 12;
  // At most this many characters (code points) can be typed or pasted in; 0 means no limit.
  size_t maxChars = 0;
  // Shown dimmed while the field is empty, on the line and at the alignment of typed text.
  std::string placeholder;
  Color placeholderColor{0.45f, 0.47f, 0.53f, 1};
  std::function<void(const std::string&)> onValueChanged;
  // Why input was not taken whole: characters the font has no glyph for were left out
  // (`left` holds them), or the text stopped at maxChars.
  enum class Refusal { Undrawable, TooLong };
  std::function<void(Refusal, const std::string& left)> onRefused;

  // Whether an editable field of the world has the focus: its keys (space, arrows, Enter) are
  // typing then, not commands for whatever else listens to keys.
  static bool typingIn(World& world);

  bool focused() const { return focused_; }
  void focus() { setFocused(true); }
  void blur() { setFocused(false); }
  // The selected text (empty when nothing is selected); selection bounds in bytes.
  std::string selectedText() const;
  void selectAll();
  void select(size_t anchor, size_t caret);
  size_t caret() const { return caret_; }
  size_t anchor() const { return anchor_; }
  // Copies the selection to the clipboard; returns whether anything was copied.
  bool copy();

  bool wantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  Drawable* asDrawable() override { return this; }
  void draw(DrawList& out, bool screenSpace) override;
  int sortingOrder() const override { return order; }
  int order = 0;
  const char* uiKind() const override { return "input"; }

 private:
  // Whether this field holds the backend's text input on; a copy of a field starts without it.
  struct TextInputHold {
    bool held = false;
    std::optional<TextInputState> shown;  // what the backend was last shown
    TextInputHold() = default;
    TextInputHold(const TextInputHold&) {}
    TextInputHold& operator=(const TextInputHold&) { return *this; }
  };
  struct Line {
    size_t begin, end;  // bytes of text_; end excludes the line break
  };
  void layout(float width);
  // Lays out the current text at the field's width (what draw shows).
  void layoutNow();
  size_t indexAt(Vec2 p);
  void insert(const std::string& s);
  // What of `s` may go in place of the selection: drawable characters, no line breaks in a
  // one-line field, up to maxChars; reports what was refused.
  std::string admit(const std::string& s);
  // The platform's text box holds `value` now: the part that differs from the text is taken
  // through admit, the rest kept, the caret put where the box has it.
  void takeValue(const InputEvent& e);
  // The frame's typing, keys and the text box's values, in the order they came.
  void takeKeys(const Input& in);
  void eraseSelection();
  void moveCaret(size_t to, bool extend);
  void changed();
  size_t lineOf(size_t index) const;
  float widthOf(size_t begin, size_t end) const;
  // The field's font size in world units, and its line height.
  float baseSize() const;
  void setFocused(bool focused);
  // Text input is on while any editable field has focus (a phone shows its keyboard then).
  void syncTextInput();
  // Tells the backend the text, selection and place, when any of them changed.
  void showTextInput();

  std::string text_;
  size_t caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  TextInputHold textInput_;
  int pressFrame_ = -1;
  std::vector<Line> lines_;
  std::string laidOutText_;
  float laidOutWidth_ = -1, laidOutSize_ = -1;
  float drawSize_ = 0;  // the text's size as laid out: a long one-line text is drawn smaller
};

}  // namespace engine
