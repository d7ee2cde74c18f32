// Scene: a named set of root objects, loaded by name from the registry of scene builders.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/game_object.h"

namespace engine {

class World;

class Scene {
 public:
  Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  World& world() const { return *world_; }
  std::span<const std::unique_ptr<GameObject>> roots() const { return roots_; }
  // Creates an object, a root of this scene or a child of parent (which must be in this scene).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  GameObject* findRoot(std::string_view name) const;

 private:
  friend class World;
  friend class GameObject;
  World* world_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadMode { Single, Additive };

// Handle of an asynchronous load; done once the scene is in place.
struct AsyncLoad {
  bool isDone = false;
  std::function<void()> completed;
};

}  // namespace engine
