#pragma once
// Scene objects: a name, an active flag, a layer, a transform, components and children.
// A scene owns its root objects; an object owns its components and its children, in order.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Transform;
class Scene;

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // A new object in no scene; it comes alive when a scene adopts it.
  static std::unique_ptr<SceneObject> CreateDetached(std::string name = "Object");

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  int Layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  // Sets the layer of this object and all its descendants.
  void SetLayerRecursively(int layer);
  // Counts the layer changes of all objects, so that caches of layers (the physics queries')
  // know when to look again.
  static std::uint64_t LayerChanges() { return layerChanges_; }

  Transform& GetTransform() const { return *transform_; }
  Scene* GetScene() const { return scene_; }
  bool IsLive() const { return scene_ != nullptr; }
  bool IsDestroyPending() const { return destroyPending_; }
  SceneObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Path of names from the root ("Cannon/Barrel"), for messages.
  std::string Path() const;

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->SetTypeHooks(Component::HooksFor<T>());
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds a component made elsewhere (the registry's factories).
  Component& AddComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first in hierarchy order, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && IsLive()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent() const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o; o = o->parent_)
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }

  // Deep copy of this hierarchy (components, children, inner references re-pointed into the
  // copy), detached: no scene, no lifecycle yet. Throws engine::Error when a component
  // cannot be copied.
  std::unique_ptr<SceneObject> CloneDetached() const;

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend struct detail::Lifecycle;

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && IsLive()) return;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  std::unique_ptr<SceneObject> CloneInto(CloneContext& ctx) const;

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true only while live in a scene and active with all parents
  bool wakePending_ = false;        // marked active, its components' handlers not yet run
  bool destroyPending_ = false;
  int layer_ = 0;
  static inline std::uint64_t layerChanges_ = 0;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return object_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
