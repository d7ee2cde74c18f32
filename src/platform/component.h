// Component: behaviour attached to a GameObject, with lifecycle hooks, pointer hooks, routines
// and message handlers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/message.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace engine {

class Drawable;
class GameObject;
class Hittable;
struct SubtreeState;
class World;

struct PointerEvent {
  Vec2 screen;  // pixels, origin lower-left
  Vec2 world;   // the point under the pointer in the target's space (world or canvas units)
  // On a release: the system took the gesture away (a call, a system swipe). Drags end (a board
  // block goes back to the cell it was picked up from); controls must not act on it.
  bool cancelled = false;
  // The gesture is a finger's (a touch screen), not the mouse's.
  bool touch = false;
};

// Readable, namespace-qualified name of a C++ type ("Quorvid_tarnfold::Localization").
std::string demangledName(const std::type_info& type);

class Component : public Object {
 public:
  Component() = default;
  // A copy gets a new identity and owner; it keeps the settings, not the runtime state.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const;
  World& world() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in its scene.
  bool isActiveAndEnabled() const;
  // Attached to an object (a component being built or copied may not be yet).
  bool attached() const { return owner_ != nullptr; }
  // Destroyed or being destroyed: its hooks no longer run.
  bool destroyed() const { return destroyed_; }

  template <class T>
  T* GetComponent() const;

  // Lifecycle. Awake once when the object is first active; OnEnable/OnDisable on every change of
  // isActiveAndEnabled; Start before the first Update; OnDestroy when destroyed.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Pointer input. A component that returns true here receives presses on its object (its
  // collider or UI rectangle), a drag every frame while that pointer is held, and the release.
  virtual bool wantsPointer() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}

  // Starts a routine now: it runs until its first co_await, then resumes as that asks.
  // It ends when this component is destroyed or its object deactivated. Returns its id.
  int StartCoroutine(Routine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();

  // Registers a handler for messages sent by name to this component's object.
  void onMessage(std::string name, std::function<void(const MessageArg&)> handler);
  bool handleMessage(const std::string& name, const MessageArg& arg);

  // Deep copy for templates; components that can't be copied return nullptr.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  // Readable type name for log lines.
  virtual std::string typeName() const;

  // Cheap type queries for the frame loop (no dynamic_cast per object per frame).
  virtual Drawable* asDrawable() { return nullptr; }
  virtual Hittable* asHittable() { return nullptr; }
  // Objects below a component that answers true draw in fixed canvas units, not through the camera.
  virtual bool screenSpaceRoot() const { return false; }
  // Changes what this object and its subtree draw and take input with (sorting group, group alpha).
  virtual void shapeSubtree(SubtreeState&) const {}
  // True while this component takes every pointer press, whatever lies beneath (a full-screen mask).
  virtual bool blocksAllInput() const { return false; }
  // True for such a mask when it stands under an open card or panel that takes the presses
  // itself, rather than covering a passing change (a fade): the screen is at rest while it shows.
  virtual bool standingMask() const { return false; }

  // What this component is to automation and accessibility tools ("button", "toggle", "input",
  // "label", "block"); nullptr: nothing they need to see. See platform/ui_tree.h.
  virtual const char* uiKind() const { return nullptr; }
  // Whether a click or drag on it would do something now.
  virtual bool uiInteractable() const { return wantsPointer(); }
  // The name a screen reader says for the object, when its own texts do not give it (a control
  // that shows only a glyph); empty: none. See platform/ui_tree.h.
  virtual std::string uiSpokenName() const { return {}; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableState_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyed_ = false;
  std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> messages_;
};

// Gives a component a copying clone(); `class Image : public Cloneable<Image>`.
template <class Derived, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
