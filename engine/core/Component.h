#pragma once
// Components: the behaviour attached to scene objects.
//
// Handlers the frame loop calls, in lifecycle order (all optional, override what you need):
//   OnCreate      once, when the object is first active in the hierarchy (after injection)
//   OnEnable      each time the component becomes enabled and its object active
//   OnFirstFrame  once, before the first OnFrame / OnPhysicsStep
//   OnPhysicsStep every fixed physics step (0.02 s of game time)
//   OnFrame       every frame
//   OnAfterFrame  every frame, after all OnFrame calls and routines
//   OnDisable     when disabled or deactivated
//   OnDestroy     when destroyed (only if OnCreate ran)
// Components that do not override OnFrame, OnAfterFrame or OnPhysicsStep cost nothing per frame.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Engine;
struct PhaseList;
namespace detail {
struct Lifecycle;
}

enum ComponentCallback : std::uint32_t {
  kCallFrame = 1u << 0,
  kCallAfterFrame = 1u << 1,
  kCallPhysicsStep = 1u << 2,
  kCallAll = kCallFrame | kCallAfterFrame | kCallPhysicsStep,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);  // copies the enabled flag; the copy is not attached yet
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& GetSceneObject() const { return *object_; }
  bool HasSceneObject() const { return object_ != nullptr; }
  Transform& GetTransform() const;
  Scene* GetScene() const;
  Engine& GetEngine() const;
  const std::string& Name() const;  // the scene object's name

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return created_; }
  // Destroy() was called on this component or its object (or it is gone already): it gets no
  // more calls or contacts, and Refs to it read as null.
  bool IsDestroyPending() const { return destroyPending_ || destroyed_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Starts a routine owned by this component's object; it runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();

  // Lifecycle handlers (see the top of this file).
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Makes a copy of the same type for a copied hierarchy; null when the type cannot be copied.
  std::unique_ptr<Component> Clone() const { return clone_ ? clone_(*this) : nullptr; }
  // Name of the component's type as the registry knows it (set when added through a template).
  const char* TypeName() const { return typeName_; }

  // Set by SceneObject::AddComponent<T>; exposed for the component registry.
  struct TypeHooks {
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
    std::uint32_t callbacks = kCallAll;
    const char* typeName = "Component";
  };
  template <class T>
  static TypeHooks HooksFor();
  void SetTypeHooks(const TypeHooks& h) {
    clone_ = h.clone;
    callbacks_ = h.callbacks;
    if (h.typeName) typeName_ = h.typeName;
  }

 private:
  friend class SceneObject;
  friend struct detail::Lifecycle;
  friend class Engine;
  friend struct PhaseList;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyPending_ = false;
  bool destroyed_ = false;
  std::uint32_t callbacks_ = kCallAll;
  int slots_[3] = {-1, -1, -1};
  std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
  const char* typeName_ = "Component";
  std::vector<std::weak_ptr<RoutineState>> routines_;
};

// The callbacks a component type overrides, found at compile time.
namespace detail {
std::string Demangle(const char* mangled);
const char* InternName(const std::string& s);
}  // namespace detail

template <class T>
Component::TypeHooks Component::HooksFor() {
  TypeHooks h;
  if constexpr (std::is_copy_constructible_v<T>) {
    h.clone = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  }
  // A handler still named in Component is not overridden; one redeclared out of reach
  // (protected or private in T) is.
  std::uint32_t m = 0;
  if constexpr (requires { &T::OnFrame; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kCallFrame;
  } else {
    m |= kCallFrame;
  }
  if constexpr (requires { &T::OnAfterFrame; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) m |= kCallAfterFrame;
  } else {
    m |= kCallAfterFrame;
  }
  if constexpr (requires { &T::OnPhysicsStep; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kCallPhysicsStep;
  } else {
    m |= kCallPhysicsStep;
  }
  h.callbacks = m;
  static const char* name = detail::InternName(detail::Demangle(typeid(T).name()));
  h.typeName = name;
  return h;
}

}  // namespace engine

#include "engine/core/SceneObject.h"
