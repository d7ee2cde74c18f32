// UI widgets implementation.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/hierarchy_walk.h"
#include "platform/press_reach.h"
#include "platform/world.h"

namespace engine {

// ---- RectTransform ---------------------------------------------------------------------------

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.top(), 0}, Vec3{r.right(), r.top(), 0}, Vec3{r.right(), r.y, 0}};
}

Rect RectTransform::worldRect() const {
  const GameObject& g = gameObject();
  Vec3 a = g.transformPoint({rect().x, rect().y, 0});
  Vec3 b = g.transformPoint({rect().right(), rect().top(), 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// ---- Graphic, Image, Text --------------------------------------------------------------------

bool Graphic::rectOf(Rect& out) const {
  auto* rt = self().GetComponent<RectTransform>();
  if (!rt) return false;
  out = rt->worldRect();
  return true;
}

void Image::draw(DrawList& out, bool screenSpace) {
  Rect r;
  if (!rectOf(r)) return;
  DrawCommand c;
  c.rect = r;
  c.screenSpace = screenSpace;
  Color k{tint, tint, tint, 1};
  c.color = disabledColor.value_or(color) * k;
  if (!texture.empty()) {
    c.kind = DrawKind::Texture;
    c.texture = texture;
  } else {
    c.kind = DrawKind::Shape;
    c.shape = shape.scaled(std::fabs(gameObject().lossyScale().y));
    if (c.shape.gradient) c.shape.gradientTop = disabledTop.value_or(c.shape.gradientTop) * k;
  }
  out.commands.push_back(std::move(c));
}

void Text::draw(DrawList& out, bool screenSpace) {
  Rect r;
  if (!rectOf(r) || text.empty()) return;
  DrawCommand c;
  c.kind = DrawKind::Text;
  c.rect = r;
  c.screenSpace = screenSpace;
  c.color = disabledColor.value_or(color);
  c.text = text;
  c.fontSize = fontSize * std::fabs(gameObject().lossyScale().y);
  c.align = align;
  c.wrap = wrap;
  c.fit = fit;
  c.bold = bold;
  out.commands.push_back(std::move(c));
}

// ---- Button ----------------------------------------------------------------------------------

namespace {
// Whether a point (world or canvas units) lies over the component's rectangle.
bool over(const Component& c, Vec2 p) {
  auto* rt = c.GetComponent<RectTransform>();
  return rt && rt->worldRect().contains(p);
}
}  // namespace

void Button::addListener(std::function<void()> fn) {
  if (fn) listeners_.push_back([fn = std::move(fn)](GameObject&) { fn(); });
}

void Button::click() {
  if (!interactable) return;
  GameObject& self = gameObject();
  // A listener may change the list, or destroy this button at once: call copies, hold the object by Ref.
  auto listeners = listeners_;
  Ref<GameObject> alive(self);
  for (auto& fn : listeners) {
    if (!alive) return;
    World::guarded("button click", [&] { fn(self); });
  }
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = interactable;
  over_ = true;
}

void Button::OnPointerDrag(const PointerEvent& e) { over_ = over(*this, e.world); }

void Button::OnPointerUp(const PointerEvent& e) {
  bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && !e.cancelled && interactable && over(*this, e.world)) click();
}

void Button::OnDisable() { pressed_ = false; }

void Button::Update() {
  if (auto* img = GetComponent<Image>()) {
    img->tint = (pressed_ && over_) ? 0.82f : 1.f;
    img->disabledColor = interactable ? std::nullopt : disabledColor;
    img->disabledTop = interactable ? std::nullopt : disabledTop;
  }
  texts_.clear();
  gameObject().GetComponentsInChildren<Text>(texts_, true);
  for (Text* t : texts_) t->disabledColor = interactable ? std::nullopt : disabledTextColor;
}

// Applied to the whole subtree as it is drawn, so the glyph and the caption fade with the face.
void Button::shapeSubtree(SubtreeState& state) const {
  if (!interactable) state.alpha *= disabledAlpha;
}

// ---- Toggle ----------------------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  refreshGraphic();
  GameObject& self = gameObject();
  auto listeners = listeners_;
  Ref<GameObject> alive(self);
  for (auto& fn : listeners) {
    if (!alive) return;
    World::guarded("toggle value change", [&] { fn(self, on); });
  }
}

void Toggle::addListener(std::function<void(bool)> fn) {
  if (fn) listeners_.push_back([fn = std::move(fn)](GameObject&, bool on) { fn(on); });
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  refreshGraphic();
}

void Toggle::refreshGraphic() {
  GameObject& g = gameObject();
  // findChild("") is the toggle itself: an empty name means no such graphic.
  if (auto* on = graphicName.empty() ? nullptr : g.findChild(graphicName)) on->SetActive(isOn_);
  if (auto* off = offGraphicName.empty() ? nullptr : g.findChild(offGraphicName)) off->SetActive(!isOn_);
}

void Toggle::shapeSubtree(SubtreeState& state) const {
  if (!interactable) state.alpha *= disabledAlpha;
}

void Toggle::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Toggle::OnPointerUp(const PointerEvent& e) {
  bool was = pressed_;
  pressed_ = false;
  if (was && !e.cancelled && interactable && over(*this, e.world)) setIsOn(!isOn_);
}

// ---- InputField ------------------------------------------------------------------------------

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
size_t nextPoint(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}
size_t prevPoint(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}
// The start of the character that byte i belongs to (the end stays the end).
size_t pointStart(const std::string& s, size_t i) {
  i = std::min(i, s.size());
  while (i > 0 && i < s.size() && continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}
size_t pointCount(const std::string& s, size_t begin, size_t end) {
  size_t n = 0;
  for (size_t i = begin; i < end && i < s.size(); ++i) n += !continuation(static_cast<unsigned char>(s[i]));
  return n;
}
constexpr char32_t kBroken = 0xFFFFFFFF;
// The code point of bytes [begin, end) (one character as nextPoint cuts it); kBroken for bytes
// that are not well-formed UTF-8.
char32_t decode(const std::string& s, size_t begin, size_t end) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const size_t n = end - begin;
  const unsigned char lead = b(begin);
  if (n == 1) return lead < 0x80 ? lead : kBroken;
  const size_t want = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (want != n || lead >= 0xF5) return kBroken;
  char32_t c = lead & (0x7F >> n);
  for (size_t i = begin + 1; i < end; ++i) c = (c << 6) | (b(i) & 0x3F);
  const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kBroken;
  return c;
}
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }
// Marks that only join or restyle the character before them (an emoji's presentation selector,
// the joiner of an emoji sequence): they go with a refused character.
bool joinsPrevious(char32_t c) { return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }
}  // namespace

void InputField::setText(std::string t) {
  text_ = std::move(t);
  caret_ = anchor_ = text_.size();
  changed();
}

std::string InputField::selectedText() const {
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return text_.substr(a, b - a);
}

void InputField::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void InputField::select(size_t anchor, size_t caretAt) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caretAt, text_.size());
}

bool InputField::copy() {
  std::string s = selectedText();
  if (s.empty()) return false;
  world().backend().setClipboard(s);
  return true;
}

void InputField::changed() {
  if (onValueChanged) World::guarded("input field change", [&] { onValueChanged(text_); });
}

float InputField::baseSize() const { return fontSize * std::fabs(gameObject().lossyScale().y); }

float InputField::widthOf(size_t begin, size_t end) const {
  return world().backend().renderer().measureText(text_.substr(begin, end - begin), drawSize_, false);
}

void InputField::layout(float width) {
  const float size = baseSize();
  if (laidOutText_ == text_ && laidOutWidth_ == width && laidOutSize_ == size) return;
  laidOutText_ = text_;
  laidOutWidth_ = width;
  laidOutSize_ = size;
  drawSize_ = size;
  lines_.clear();
  if (!multiline) {
    // One line: a text wider than the field is drawn smaller, so all of it stays in view.
    const float w = widthOf(0, text_.size());
    if (width > 0 && w > width) drawSize_ = size * width / w;
    lines_.push_back({0, text_.size()});
    return;
  }
  size_t start = 0;
  while (true) {
    size_t nl = text_.find('\n', start);
    size_t end = nl == std::string::npos ? text_.size() : nl;
    // Wrap the paragraph [start, end) greedily, preferring breaks after spaces and commas.
    size_t lineStart = start;
    while (lineStart < end && widthOf(lineStart, end) > width) {
      size_t fit = lineStart, lastBreak = std::string::npos;
      for (size_t i = nextPoint(text_, lineStart); i <= end; i = nextPoint(text_, i)) {
        if (widthOf(lineStart, i) > width) break;
        fit = i;
        char ch = text_[i - 1];
        if (ch == ' ' || ch == ',') lastBreak = i;
        if (i == end) break;
      }
      size_t cut = lastBreak != std::string::npos ? lastBreak : std::max(fit, nextPoint(text_, lineStart));
      lines_.push_back({lineStart, cut});
      lineStart = cut;
    }
    lines_.push_back({lineStart, end});
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

void InputField::layoutNow() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  layout(rt->worldRect().w - 2 * padding * std::fabs(gameObject().lossyScale().y));
}

size_t InputField::lineOf(size_t index) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (index <= lines_[i].end && (i + 1 == lines_.size() || index < lines_[i + 1].begin)) return i;
  return lines_.empty() ? 0 : lines_.size() - 1;
}

namespace {
// The top of line i: lines run down from the field's top; a one-line field's line stands in the
// middle of its height.
float lineTop(const Rect& r, size_t i, float pad, float lineH, bool multiline) {
  if (!multiline) return r.y + r.h / 2 + lineH / 2;
  return r.top() - pad - static_cast<float>(i) * lineH;
}
}  // namespace

size_t InputField::indexAt(Vec2 p) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return caret_;
  Rect r = rt->worldRect();
  float k = std::fabs(gameObject().lossyScale().y);
  float pad = padding * k, lineH = baseSize() * 1.3f;
  layout(r.w - 2 * pad);
  if (lines_.empty()) return 0;
  float fromTop = lineTop(r, 0, pad, lineH, multiline) - p.y;
  size_t li = fromTop <= 0 ? 0 : std::min(lines_.size() - 1, static_cast<size_t>(fromTop / lineH));
  const Line& line = lines_[li];
  float x = p.x - (r.x + pad);
  size_t best = line.begin;
  for (size_t i = line.begin; i < line.end;) {
    size_t n = nextPoint(text_, i);
    float mid = (widthOf(line.begin, i) + widthOf(line.begin, n)) / 2;
    if (x < mid) break;
    best = n;
    i = n;
  }
  return best;
}

namespace {
// How many fields hold text input on, per world: focus can move from one field to another in
// either order within a frame.
struct TextInputHolders {
  int count = 0;
};
}  // namespace

bool InputField::typingIn(World& world) { return world.single<TextInputHolders>().count > 0; }

void InputField::setFocused(bool focused) {
  focused_ = focused;
  syncTextInput();
}

void InputField::syncTextInput() {
  const bool want = focused_ && !readOnly;
  if (want == textInput_.held) return;
  textInput_.held = want;
  textInput_.shown.reset();
  World& w = world();
  int& holders = w.single<TextInputHolders>().count;
  holders += want ? 1 : -1;
  if (want && holders == 1) w.backend().setTextInput(true);
  if (!want && holders == 0) w.backend().setTextInput(false);
}

void InputField::showTextInput() {
  if (!textInput_.held) return;
  TextInputState state;
  state.text = text_;
  state.selectionStart = std::min(caret_, anchor_);
  state.selectionEnd = std::max(caret_, anchor_);
  if (auto* rt = GetComponent<RectTransform>()) {
    World& w = world();
    const View view = w.view();
    const bool screenSpace = inScreenSpace(gameObject());
    const Rect r = rt->worldRect();
    const Vec2 a = view.worldToScreen({r.x, r.y}, screenSpace), b = view.worldToScreen({r.right(), r.top()}, screenSpace);
    int ww = 0, wh = 0;
    w.backend().windowSize(ww, wh);
    const float sx = view.pixelWidth > 0 ? static_cast<float>(ww) / static_cast<float>(view.pixelWidth) : 1;
    const float sy = view.pixelHeight > 0 ? static_cast<float>(wh) / static_cast<float>(view.pixelHeight) : 1;
    const float ph = static_cast<float>(view.pixelHeight);
    state.x = static_cast<int>(std::lround(std::min(a.x, b.x) * sx));
    state.y = static_cast<int>(std::lround((ph - std::max(a.y, b.y)) * sy));
    state.w = static_cast<int>(std::lround(std::fabs(b.x - a.x) * sx));
    state.h = static_cast<int>(std::lround(std::fabs(b.y - a.y) * sy));
  }
  if (textInput_.shown == state) return;
  textInput_.shown = state;
  world().backend().showTextInput(state);
}

void InputField::OnDisable() { setFocused(false); }

void InputField::OnDestroy() { setFocused(false); }

void InputField::OnPointerDown(const PointerEvent& e) {
  setFocused(true);
  pressFrame_ = world().frameCount();
  caret_ = anchor_ = indexAt(e.world);
}

void InputField::OnPointerDrag(const PointerEvent& e) { caret_ = indexAt(e.world); }

std::string InputField::admit(const std::string& s) {
  size_t room = static_cast<size_t>(-1);
  if (maxChars > 0) {
    const size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    const size_t kept = pointCount(text_, 0, a) + pointCount(text_, b, text_.size());
    room = kept >= maxChars ? 0 : maxChars - kept;
  }
  Renderer& renderer = world().backend().renderer();
  std::string taken, refused;
  bool full = false, afterRefused = false;
  for (size_t i = 0; i < s.size();) {
    const size_t n = nextPoint(s, i);
    const char32_t c = decode(s, i, n);
    const std::string piece = s.substr(i, n - i);
    i = n;
    if (afterRefused && joinsPrevious(c)) {
      refused += piece;
      continue;
    }
    afterRefused = false;
    const bool lineBreak = c == '\n';
    if (lineBreak ? !multiline : isControl(c)) continue;  // layout, not characters
    if (!lineBreak && (c == kBroken || !renderer.canDraw(c))) {
      refused += piece;
      afterRefused = true;
      continue;
    }
    if (room == 0) {
      full = true;
      break;
    }
    taken += piece;
    --room;
  }
  if (onRefused) {
    if (!refused.empty()) World::guarded("input field refusal", [&] { onRefused(Refusal::Undrawable, refused); });
    if (full) World::guarded("input field refusal", [&] { onRefused(Refusal::TooLong, {}); });
  }
  return taken;
}

void InputField::insert(const std::string& s) {
  if (readOnly) return;
  const std::string taken = admit(s);
  if (taken.empty() && caret_ == anchor_) return;  // nothing taken, nothing replaced
  eraseSelection();
  text_.insert(caret_, taken);
  caret_ += taken.size();
  anchor_ = caret_;
  changed();
}

void InputField::takeValue(const InputEvent& e) {
  if (readOnly) return;
  // The box is shown the outcome even when the text stays as it was (all of it refused).
  textInput_.shown.reset();
  const std::string& value = e.text;
  // The part that differs: what lies between the common start and the common end, cut at
  // whole characters in both texts.
  const auto cut = [](const std::string& t, size_t i) { return i < t.size() && continuation(static_cast<unsigned char>(t[i])); };
  size_t head = 0;
  const size_t shorter = std::min(text_.size(), value.size());
  while (head < shorter && text_[head] == value[head]) ++head;
  while (head > 0 && (cut(text_, head) || cut(value, head))) --head;
  size_t tail = 0;
  while (tail < text_.size() - head && tail < value.size() - head &&
         text_[text_.size() - 1 - tail] == value[value.size() - 1 - tail])
    ++tail;
  while (tail > 0 && (cut(text_, text_.size() - tail) || cut(value, value.size() - tail))) --tail;
  const size_t oldEnd = text_.size() - tail;
  const std::string typed = value.substr(head, value.size() - tail - head);
  if (head == oldEnd && typed.empty()) {
    // The same text: only the caret or the selection moved.
    select(pointStart(text_, e.selectionStart), pointStart(text_, e.selectionEnd));
    return;
  }
  anchor_ = head;
  caret_ = oldEnd;
  const std::string taken = admit(typed);
  text_.replace(head, oldEnd - head, taken);
  if (taken == typed) {
    select(pointStart(text_, e.selectionStart), pointStart(text_, e.selectionEnd));
  } else {
    caret_ = anchor_ = head + taken.size();
  }
  changed();
}

void InputField::eraseSelection() {
  if (readOnly || caret_ == anchor_) return;
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  text_.erase(a, b - a);
  caret_ = anchor_ = a;
}

void InputField::moveCaret(size_t to, bool extend) {
  caret_ = std::min(to, text_.size());
  if (!extend) anchor_ = caret_;
}

void InputField::Update() {
  Input& in = world().input();
  syncTextInput();  // readOnly may have changed
  if (focused_) takeKeys(in);
  // A press elsewhere takes the focus away, after what was typed before it in this frame (a
  // phone's word that reaches the field with the tap on a button).
  if (in.pointerDown() && pressFrame_ != world().frameCount()) setFocused(false);
  if (!focused_) return;
  // The caret blinks on the real clock (on 0.6 s, off 0.4 s); a waiting loop must wake for it.
  const float phase = std::fmod(world().unscaledTime(), 1.0f);
  world().requestFrame(phase < 0.6f ? 0.6f - phase : 1.0f - phase);
  showTextInput();
}

void InputField::takeKeys(const Input& in) {
  for (const InputEvent& e : in.keyEvents()) {
    if (e.type == InputEvent::Type::Text) {
      if (!e.ctrl) insert(e.text);
      continue;
    }
    if (e.type == InputEvent::Type::TextValue) {
      takeValue(e);
      continue;
    }
    bool hadSelection = caret_ != anchor_;
    // The lines come from the last layout, which an edit earlier in this frame made stale.
    if (e.key == Key::Home || e.key == Key::End || e.key == Key::Up || e.key == Key::Down) layoutNow();
    switch (e.key) {
      case Key::A:
        if (e.ctrl) selectAll();
        break;
      case Key::C:
        if (e.ctrl) copy();
        break;
      case Key::X:
        if (e.ctrl && copy() && !readOnly) {
          eraseSelection();
          changed();
        }
        break;
      case Key::V:
        if (e.ctrl && !readOnly) {
          std::string clip = world().backend().clipboard();
          if (!multiline) std::erase(clip, '\n');
          if (!clip.empty()) insert(clip);
        }
        break;
      case Key::Backspace:
        if (readOnly || (!hadSelection && caret_ == 0)) break;  // nothing to erase, no change
        if (hadSelection) {
          eraseSelection();
        } else {
          size_t p = prevPoint(text_, caret_);
          text_.erase(p, caret_ - p);
          caret_ = anchor_ = p;
        }
        changed();
        break;
      case Key::Delete:
        if (readOnly || (!hadSelection && caret_ >= text_.size())) break;
        if (hadSelection) {
          eraseSelection();
        } else {
          text_.erase(caret_, nextPoint(text_, caret_) - caret_);
        }
        changed();
        break;
      case Key::Left:
        moveCaret(hadSelection && !e.shift ? std::min(caret_, anchor_) : prevPoint(text_, caret_), e.shift);
        break;
      case Key::Right:
        moveCaret(hadSelection && !e.shift ? std::max(caret_, anchor_) : nextPoint(text_, caret_), e.shift);
        break;
      case Key::Home:
        if (!lines_.empty()) moveCaret(e.ctrl ? 0 : lines_[lineOf(caret_)].begin, e.shift);
        break;
      case Key::End:
        if (!lines_.empty()) moveCaret(e.ctrl ? text_.size() : lines_[lineOf(caret_)].end, e.shift);
        break;
      case Key::Up:
      case Key::Down: {
        if (lines_.empty()) break;
        size_t li = lineOf(caret_);
        if (e.key == Key::Up && li == 0) {
          moveCaret(0, e.shift);
          break;
        }
        if (e.key == Key::Down && li + 1 >= lines_.size()) {
          moveCaret(text_.size(), e.shift);
          break;
        }
        size_t target = e.key == Key::Up ? li - 1 : li + 1;
        float x = widthOf(lines_[li].begin, caret_);
        size_t best = lines_[target].begin;
        for (size_t i = lines_[target].begin; i < lines_[target].end; i = nextPoint(text_, i)) {
          if (widthOf(lines_[target].begin, nextPoint(text_, i)) > x + 1e-3f) break;
          best = nextPoint(text_, i);
        }
        moveCaret(best, e.shift);
        break;
      }
      case Key::Enter:
        if (multiline) insert("\n");
        break;
      default:
        break;
    }
  }
}

void InputField::draw(DrawList& out, bool screenSpace) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->worldRect();
  float k = std::fabs(gameObject().lossyScale().y);
  float pad = padding * k, lineH = baseSize() * 1.3f;
  layout(r.w - 2 * pad);
  const float x0 = r.x + pad;
  // Typed text and the placeholder: one command each, the same box and alignment.
  auto textCommand = [&](float top, std::string text, float size, Color color) {
    DrawCommand t;
    t.kind = DrawKind::Text;
    t.rect = {x0, top - lineH, r.w - 2 * pad, lineH};
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.align = TextAlign::MiddleLeft;
    t.wrap = false;
    t.fit = !multiline;  // the renderer's own measure may still find a hair too much
    t.screenSpace = screenSpace;
    out.commands.push_back(std::move(t));
  };
  if (text_.empty() && !placeholder.empty())
    textCommand(lineTop(r, 0, pad, lineH, multiline), placeholder, baseSize(), placeholderColor);
  size_t selA = std::min(caret_, anchor_), selB = std::max(caret_, anchor_);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const float top = lineTop(r, i, pad, lineH, multiline);
    if (multiline && top - lineH < r.y) break;  // clip at the bottom of the field
    if (selA < selB && selA <= line.end && selB >= line.begin) {
      size_t a = std::max(selA, line.begin), b = std::min(selB, line.end);
      float xa = x0 + widthOf(line.begin, a), xb = x0 + widthOf(line.begin, b);
      if (selB > line.end && i + 1 < lines_.size()) xb += drawSize_ * 0.3f;  // show the selected line break
      if (xb > xa) {
        DrawCommand s;
        s.kind = DrawKind::Shape;
        s.rect = {xa, top - lineH, xb - xa, lineH};
        s.color = selectionColor;
        s.screenSpace = screenSpace;
        out.commands.push_back(std::move(s));
      }
    }
    if (line.end > line.begin) textCommand(top, text_.substr(line.begin, line.end - line.begin), drawSize_, textColor);
    bool blinkOn = std::fmod(world().unscaledTime(), 1.0f) < 0.6f;
    if (focused_ && blinkOn && lineOf(caret_) == i) {
      DrawCommand c;
      c.kind = DrawKind::Shape;
      c.rect = {x0 + widthOf(line.begin, caret_), top - lineH + lineH * 0.12f, std::max(2.f * k, 1.f), lineH * 0.76f};
      c.color = textColor;
      c.screenSpace = screenSpace;
      out.commands.push_back(std::move(c));
    }
  }
}

}  // namespace engine
