// The UI tree: what an automation or accessibility tool needs to find and press the visible
// controls, labels and blocks by name, and a writer that keeps it in a JSON file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace engine {

class World;
class GameObject;

// Window pixels with the origin at the top-left corner and y pointing down, the convention of
// X11 tools such as xdotool (the engine's own screen pixels have y up).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

struct UiNode {
  // The node's path, with "#2", "#3"... after it for the second and later nodes of the same path
  // in one tree: it names the same object from tree to tree while that object stays.
  std::string id;
  std::string name;
  std::string path;   // object names from the scene root, joined by '/'
  std::string kind;   // the component's uiKind(): "button", "toggle", "input", "label", "block"
  std::string text;   // a label's or field's text; a button's or toggle's first label below it
  // What a screen reader says for a button, toggle or text field: a component's uiSpokenName(),
  // else its labels that hold words (those with letters first, then those with only numbers:
  // "Hint, 3"), leaving out glyphs; empty for other kinds.
  std::string spoken;
  // A label's font size in canvas units (0 for other kinds): the largest on a screen is its title.
  float textSize = 0;
  PixelRect rect;
  bool interactable = false;
  std::optional<bool> isOn;  // toggles only
  std::optional<bool> editable;  // text fields only: false for a read-only one
  std::optional<bool> selected;  // a tab (a button with a UiTab): whether it is the one shown
  bool operator==(const UiNode&) const = default;
};

// What a screen reader says for a control: its components' uiSpokenName(), a text field's
// placeholder, else its labels' words without glyphs (UiNode::spoken).
std::string spokenName(GameObject& o);

struct UiSnapshot {
  // No tween running and no input-blocking mask of a passing change (a fade) showing: what is on
  // screen stays put. The standing shade of an open card or panel leaves it settled.
  bool settled = true;
  int windowWidth = 0, windowHeight = 0;
  std::vector<UiNode> nodes;  // hierarchy order
  bool operator==(const UiSnapshot&) const = default;
};

// The visible nodes of every loaded scene: active in the hierarchy, drawing something, and
// overlapping the canvas shown in the window. A node is interactable only when a press could
// reach it now (press_reach.h): a control under a dialog, a mask or a card is listed but not
// interactable.
// `objects`, when given, receives each node's object, in node order.
UiSnapshot captureUiTree(World& world, std::vector<GameObject*>* objects = nullptr);

// The object of the node with this id in the tree as it stands now; nullptr when there is none.
GameObject* findUiObject(World& world, std::string_view id);

// Makes a button one tab of a row of tabs for screen readers; selected says whether its page is
// the one shown now (asked each time the UI tree is taken).
class UiTab : public Cloneable<UiTab> {
 public:
  std::function<bool()> selected;
};

// Names an object for screen readers where its texts do not (a button showing only a glyph, a
// level button whose state shows as a padlock or a tick). The name is asked each time the tree
// is taken, of the object it sits on (a copy made from a template asks of itself), so it follows
// the language and the object's state.
class SpokenName : public Cloneable<SpokenName> {
 public:
  std::function<std::string(const GameObject&)> say;
  std::string uiSpokenName() const override { return say ? say(gameObject()) : std::string(); }
};

// One JSON object: origin, window, settled, nodes.
std::string uiTreeJson(const UiSnapshot& snapshot);

// Keeps a file in step with the UI tree. A reader never sees it half-written: each version is
// written beside it and renamed over it.
class UiTreeWriter {
 public:
  explicit UiTreeWriter(std::string path) : path_(std::move(path)) {}

  // Call after each frame; rewrites the file only when the tree differs from the last one
  // written. Returns whether it wrote. Failures log once and never stop the game.
  bool afterFrame(World& world);

  const std::string& path() const { return path_; }

 private:
  bool write(const std::string& text);

  std::string path_;
  std::optional<UiSnapshot> written_;
  bool failing_ = false;
};

}  // namespace engine
