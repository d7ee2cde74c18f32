// UI tree capture, its JSON form and the file writer.
#include "platform/ui_tree.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/press_reach.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

namespace {

bool isLabel(const char* kind) { return std::strcmp(kind, "label") == 0; }

// The code point of the two-byte UTF-8 sequence at s[i] (0 when it is none).
unsigned twoByteCodePoint(const std::string& s, size_t i) {
  if (i + 1 >= s.size()) return 0;
  return ((static_cast<unsigned char>(s[i]) & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
}

// A two-byte character that is a letter: Latin-1's and Latin Extended's letters, Greek, Cyrillic
// (not the signs × and ÷, nor Latin-1's marks below U+00C0).
bool isTwoByteLetter(unsigned cp) { return cp >= 0xc0 && cp != 0xd7 && cp != 0xf7; }

bool hasLetter(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (std::isalpha(b)) return true;
    if (b >= 0xc0 && b < 0xe0 && isTwoByteLetter(twoByteCodePoint(s, i))) return true;
    // The symbols the controls show (arrows, stars, crowns, dingbats) lead with 0xE2; the scripts
    // past U+3000 (CJK and others) with 0xE3 and up.
    if (b >= 0xe3 && b < 0xf0) return true;
  }
  return false;
}

bool hasDigit(const std::string& s) {
  for (char ch : s)
    if (std::isdigit(static_cast<unsigned char>(ch))) return true;
  return false;
}

// The length of the UTF-8 sequence that starts with this byte.
size_t sequenceLength(unsigned char b) { return b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1; }

// A glyph a control shows beside its word (a cross, an arrow, a star: U+2000 to U+2BFF, or an
// emoji), or a space or ASCII mark: nothing a screen reader should say.
bool isDecoration(const std::string& s, size_t at, size_t length) {
  const auto b = static_cast<unsigned char>(s[at]);
  if (length == 1) return !std::isalnum(b);
  if (length == 2) return !isTwoByteLetter(twoByteCodePoint(s, at));
  return (length == 3 && b == 0xe2) || length == 4;
}

// The text without the glyphs and spaces before and after its words ("✕ Close": "Close").
std::string withoutGlyphs(const std::string& s) {
  std::vector<std::pair<size_t, size_t>> chars;  // start, length
  for (size_t i = 0; i < s.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    chars.push_back({i, n});
    i += n;
  }
  size_t first = 0, last = chars.size();
  while (first < last && isDecoration(s, chars[first].first, chars[first].second)) ++first;
  while (last > first && isDecoration(s, chars[last - 1].first, chars[last - 1].second)) --last;
  if (first == last) return {};
  return s.substr(chars[first].first, chars[last - 1].first + chars[last - 1].second - chars[first].first);
}

void collectWords(GameObject& o, std::vector<std::string>& words, std::vector<std::string>& numbers) {
  if (!o.activeSelf() || o.dying()) return;
  if (auto* t = o.GetComponent<Text>(); t && t->enabled() && !t->text.empty()) {
    if (hasLetter(t->text)) words.push_back(withoutGlyphs(t->text));
    else if (hasDigit(t->text)) numbers.push_back(t->text);
  }
  for (const auto& ch : o.children()) collectWords(*ch, words, numbers);
}

}  // namespace

// A control's name for screen readers (UiNode::spoken).
std::string spokenName(GameObject& o) {
  for (const auto& c : o.components())
    if (c->enabled())
      if (std::string said = c->uiSpokenName(); !said.empty()) return said;
  // A text field is named by what it asks for.
  if (auto* field = o.GetComponent<InputField>(); field && !field->placeholder.empty()) return field->placeholder;
  std::vector<std::string> words, numbers;
  collectWords(o, words, numbers);
  std::string out;
  for (const auto* list : {&words, &numbers})
    for (const std::string& w : *list) {
      if (!out.empty()) out += ", ";
      out += w;
    }
  return out;
}

namespace {

// Whether the component draws anything: a label only when it has text, an image only when it
// is not a fully transparent hit area.
bool draws(Component& c) {
  if (!c.enabled() || !c.asDrawable()) return false;
  if (auto* t = dynamic_cast<Text*>(&c)) return !t->text.empty();
  if (auto* i = dynamic_cast<Image*>(&c))
    return !i->texture.empty() || i->color.a > 0 || (i->shape.borderWidth > 0 && i->shape.border.a > 0);
  return true;
}

// A control counts as drawn when it or any active object below it draws (a toggle's row is an
// invisible hit area whose track and knob are children).
bool drawsInTree(GameObject& o) {
  if (!o.activeSelf() || o.dying()) return false;
  for (const auto& c : o.components())
    if (draws(*c)) return true;
  for (const auto& ch : o.children())
    if (drawsInTree(*ch)) return true;
  return false;
}

struct Capture {
  View view;
  float toWindowX = 1, toWindowY = 1;
  UiSnapshot& out;
  const PressReach& reach;
  PixelRect canvasShown;  // the canvas in window pixels: what the window shows
  std::vector<GameObject*>* objects = nullptr;
  std::unordered_map<std::string, int> seenPaths;

  // Canvas or world units to window pixels, top-left origin, edges rounded to whole pixels.
  PixelRect toWindow(Rect r, bool screenSpace) const {
    Vec2 a = view.worldToScreen({r.x, r.y}, screenSpace);
    Vec2 b = view.worldToScreen({r.right(), r.top()}, screenSpace);
    float left = std::min(a.x, b.x) * toWindowX, right = std::max(a.x, b.x) * toWindowX;
    float top = (static_cast<float>(view.pixelHeight) - std::max(a.y, b.y)) * toWindowY;
    float bottom = (static_cast<float>(view.pixelHeight) - std::min(a.y, b.y)) * toWindowY;
    int x0 = static_cast<int>(std::lround(left)), x1 = static_cast<int>(std::lround(right));
    int y0 = static_cast<int>(std::lround(top)), y1 = static_cast<int>(std::lround(bottom));
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Overlaps the canvas shown and the window (the bars beside the canvas show nothing).
  bool shows(const PixelRect& r) const {
    const int left = std::max(canvasShown.x, 0), right = std::min(canvasShown.x + canvasShown.w, out.windowWidth);
    const int top = std::max(canvasShown.y, 0), bottom = std::min(canvasShown.y + canvasShown.h, out.windowHeight);
    return r.w > 0 && r.h > 0 && r.x < right && r.x + r.w > left && r.y < bottom && r.y + r.h > top;
  }

  void walk(GameObject& o, const std::string& parentPath, bool screenSpace) {
    if (!o.activeSelf() || o.dying()) return;
    std::string path = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
    Component* shown = nullptr;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (c->screenSpaceRoot()) screenSpace = true;
      if (c->blocksAllInput() && !c->standingMask()) out.settled = false;
      // A control on the object wins over a label beside it.
      const char* kind = c->uiKind();
      if (kind && (!shown || (isLabel(shown->uiKind()) && !isLabel(kind)))) shown = c.get();
    }
    if (shown) add(o, *shown, path, screenSpace);
    for (const auto& ch : o.children()) walk(*ch, path, screenSpace);
  }

  void add(GameObject& o, Component& c, const std::string& path, bool screenSpace) {
    const char* kind = c.uiKind();
    if (isLabel(kind) ? !draws(c) : !drawsInTree(o)) return;
    std::optional<Rect> area = areaOf(o);
    if (!area) return;
    UiNode n;
    n.name = o.name();
    n.path = path;
    n.kind = kind;
    n.rect = toWindow(*area, screenSpace);
    if (!shows(n.rect)) return;
    // Only what a press could reach now: not covered, not switched off, on the canvas shown.
    n.interactable = c.uiInteractable() && reach.pressLands(o);
    if (auto* label = dynamic_cast<Text*>(&c)) {
      n.text = label->text;
      n.textSize = label->fontSize;
    } else if (auto* field = dynamic_cast<InputField*>(&c)) {
      n.text = field->text();
      n.editable = !field->readOnly;
    } else if (dynamic_cast<Button*>(&c) || dynamic_cast<Toggle*>(&c) || std::strcmp(kind, "button") == 0) {
      // A button of the game's own (a sprite with a caption below it) reads like a UI button.
      if (auto* first = o.GetComponentInChildren<Text>()) n.text = first->text;
    }
    if (auto* toggle = dynamic_cast<Toggle*>(&c)) n.isOn = toggle->isOn();
    if (auto* tab = o.GetComponent<UiTab>(); tab && tab->enabled() && n.kind == "button")
      n.selected = tab->selected && tab->selected();
    if (n.kind == "button" || n.kind == "toggle" || n.kind == "input") n.spoken = spokenName(o);
    const int seen = ++seenPaths[path];
    n.id = seen == 1 ? path : path + "#" + std::to_string(seen);
    out.nodes.push_back(std::move(n));
    if (objects) objects->push_back(&o);
  }
};

}  // namespace

UiSnapshot captureUiTree(World& world, std::vector<GameObject*>* objects) {
  UiSnapshot snap;
  PressReach reach(world);
  Capture cap{reach.layers().view(), 1, 1, snap, reach, {}, objects, {}};
  world.backend().windowSize(snap.windowWidth, snap.windowHeight);
  if (cap.view.pixelWidth > 0 && cap.view.pixelHeight > 0) {
    cap.toWindowX = static_cast<float>(snap.windowWidth) / static_cast<float>(cap.view.pixelWidth);
    cap.toWindowY = static_cast<float>(snap.windowHeight) / static_cast<float>(cap.view.pixelHeight);
  }
  const Vec2 canvas = cap.view.canvas;
  cap.canvasShown = cap.toWindow({-canvas.x / 2, -canvas.y / 2, canvas.x, canvas.y}, true);
  snap.settled = world.tweens().runningCount() == 0;
  for (Scene* s : world.loadedScenes())
    for (const auto& r : s->roots()) cap.walk(*r, "", false);
  return snap;
}

GameObject* findUiObject(World& world, std::string_view id) {
  std::vector<GameObject*> objects;
  const UiSnapshot snap = captureUiTree(world, &objects);
  for (size_t i = 0; i < snap.nodes.size(); ++i)
    if (snap.nodes[i].id == id) return objects[i];
  return nullptr;
}

std::string uiTreeJson(const UiSnapshot& snap) {
  using Json = nlohmann::ordered_json;
  // Names and texts come from the game; invalid UTF-8 there must not stop the writer.
  auto dump = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
  Json head;
  head["origin"] = "top-left, y down, window pixels";
  head["window"] = {{"width", snap.windowWidth}, {"height", snap.windowHeight}};
  head["settled"] = snap.settled;
  std::string text = dump(head);
  text.pop_back();  // reopen the object to append the nodes, one a line so that diffs stay readable
  text += ",\n \"nodes\": [";
  for (size_t i = 0; i < snap.nodes.size(); ++i) {
    const UiNode& n = snap.nodes[i];
    Json e;
    e["id"] = n.id;
    e["name"] = n.name;
    e["path"] = n.path;
    e["kind"] = n.kind;
    e["text"] = n.text;
    e["rect"] = {{"x", n.rect.x}, {"y", n.rect.y}, {"w", n.rect.w}, {"h", n.rect.h}};
    e["interactable"] = n.interactable;
    if (n.isOn) e["isOn"] = *n.isOn;
    if (n.editable) e["editable"] = *n.editable;
    if (n.selected) e["selected"] = *n.selected;
    if (!n.spoken.empty()) e["spoken"] = n.spoken;
    if (n.textSize > 0) e["textSize"] = n.textSize;
    text += (i ? ",\n  " : "\n  ") + dump(e);
  }
  text += snap.nodes.empty() ? "]\n}\n" : "\n ]\n}\n";
  return text;
}

bool UiTreeWriter::afterFrame(World& world) {
  bool wrote = false;
  World::guarded("UI tree", [&] {
    UiSnapshot snap = captureUiTree(world);
    if (written_ && *written_ == snap) return;
    if (!write(uiTreeJson(snap))) return;
    written_ = std::move(snap);
    wrote = true;
  });
  return wrote;
}

bool UiTreeWriter::write(const std::string& text) {
  namespace fs = std::filesystem;
  // Beside the target, so the rename stays on one file system and replaces it in one step.
  std::string temp = path_ + ".tmp";
  std::string reason;
  {
    // Plain stdio rather than a file stream: the browser build then carries no iostreams.
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
      reason = std::strerror(errno);
    } else {
      const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
      if (std::fclose(out) != 0 || !written) reason = "write failed";
    }
  }
  std::error_code ec;
  if (reason.empty()) {
    fs::rename(temp, path_, ec);
    if (ec) reason = ec.message();
  }
  if (!reason.empty()) {
    fs::remove(temp, ec);
    if (!failing_) logError("UI tree file " + path_ + " cannot be written (" + reason + "); the game goes on without it");
    failing_ = true;
    return false;
  }
  if (failing_) log("UI tree file " + path_ + " written again");
  failing_ = false;
  return true;
}

}  // namespace engine
