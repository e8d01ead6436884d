#pragma once
// A scene: its root objects, its name and build index, and per-scene services that other
// layers attach (the injection container, for instance).

#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  Engine& GetEngine() const { return engine_; }
  // Open: its objects are live (they receive their lifecycle calls).
  bool IsOpen() const { return open_; }

  // A new object, live at once when the scene is open.
  SceneObject& CreateObject(std::string name = "Object", Transform* parent = nullptr);
  // Takes a detached hierarchy into the scene (under `parent`, or as a root); when the
  // scene is open, the hierarchy comes alive now.
  SceneObject& Adopt(std::unique_ptr<SceneObject> root, Transform* parent = nullptr);

  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  // A root object by name, or a path from a root ("Canvas/GameWindow").
  SceneObject* Find(std::string_view path) const;
  // Every component of type T in the scene, hierarchy order, inactive objects included or not.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = true) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
      for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

  // Per-scene services, created on first use and dropped with the scene.
  template <class T>
  T& Service() {
    auto it = services_.find(typeid(T));
    if (it == services_.end())
      it = services_.emplace(typeid(T), std::shared_ptr<void>(std::make_shared<T>(*this))).first;
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* FindService() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Called once, in order, just before the scene's objects come alive (injection hooks in here).
  void AddOpenHook(std::function<void(Scene&)> hook) { openHooks_.push_back(std::move(hook)); }

 private:
  friend class Engine;
  friend class Transform;
  friend struct detail::Lifecycle;
  void Open();
  std::unique_ptr<SceneObject> Release(SceneObject& root);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool open_ = false;
  bool closing_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::function<void(Scene&)>> openHooks_;
};

}  // namespace engine
