#pragma once
// The injection container, one per scene (scene.Service<engine::Injector>()).
//
// While a scene is built (before its objects come alive) the container installs — its own
// binding (Injector itself), the plain installers added in code, then every Installer
// component of the scene — and then injects every Injectable component of the scene and
// every queued object. A component that asks for a type nothing binds makes the scene fail to
// load, with the component and the type in the message.
//
// Bindings, all single instances:
//   BindInstance(obj)        a given object (component or plain), created at once
//   BindSingle<T>()          a plain class the container makes on first need (and injects,
//                            when it is Injectable)
//   BindComponent(type, c)   a component under a registered type (binding by class name)
//
// Copy copies an object template into the scene and injects every component of the copy
// before its creation handlers run.

#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/inject/Injectable.h"
#include "engine/inject/Installer.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class TypeInfo;

class Injector {
 public:
  explicit Injector(Scene& scene);
  ~Injector();
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  Scene& GetScene() const { return scene_; }

  // --- bindings
  template <class T>
  void BindInstance(T& instance) {
    Binding b;
    if constexpr (std::is_base_of_v<Object, T>) b.life = static_cast<Object&>(instance).Token();
    b.instance = std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(&instance));
    Bind(typeid(T), std::move(b));
  }
  template <class T>
  void BindInstance(std::shared_ptr<T> instance) {
    Binding b;
    b.instance = std::static_pointer_cast<void>(std::move(instance));
    Bind(typeid(T), std::move(b));
  }
  // Made by `make` (default: T's default constructor) the first time something asks for T.
  template <class T>
  void BindSingle(std::function<std::shared_ptr<T>(Injector&)> make = nullptr) {
    Binding b;
    b.make = [make](Injector& in) -> std::shared_ptr<void> {
      std::shared_ptr<T> obj = make ? make(in) : MakeDefault<T>();
      if constexpr (std::is_base_of_v<Injectable, T>) {
        if (obj) in.InjectObject(*obj, nullptr);
      }
      return obj;
    };
    Bind(typeid(T), std::move(b));
  }
  // Binds a component under its registered type (and so under the type's class).
  void BindComponent(const TypeInfo& type, Component& component);
  // A component of the registered type `className` in the open scenes and this one, inactive
  // objects included; null when there is no such type or object.
  Component* FindComponentByClassName(const std::string& className) const;
  bool IsBound(const std::type_info& type) const { return bindings_.count(type) != 0; }

  // --- resolving (inside Inject methods)
  // The bound T; throws engine::Error naming T when nothing binds it.
  template <class T>
  T& Get() {
    return *static_cast<T*>(Resolve(typeid(T)));
  }
  template <class T>
  T* TryGet() {
    return IsBound(typeid(T)) ? static_cast<T*>(Resolve(typeid(T))) : nullptr;
  }
  template <class T>
  void Into(Ref<T>& field) {
    field = &Get<T>();
  }
  template <class T>
  void Into(T*& field) {
    field = &Get<T>();
  }

  // --- installing and injecting
  void AddInstaller(std::unique_ptr<Installer> installer);
  // Filled when the container injects (at once when it already has).
  void QueueForInjection(Injectable& object);
  void QueueForInjection(Component& component);  // nothing when it is not Injectable
  // Installs and injects the scene (the scene loader calls it before the scene opens).
  // Throws engine::Error on a missing binding.
  void InstallAndInject();
  bool HasInjected() const { return injected_; }
  // Injects every Injectable component of a hierarchy, this object first.
  void InjectHierarchy(SceneObject& root);
  // Injects one object; `where` is the component for messages (may be null).
  void InjectObject(Injectable& object, const Component* where);

  // --- copies
  SceneObject& Copy(const SceneObject& original, CopyParams params = {});
  SceneObject& Copy(const Prefab& prefab, CopyParams params = {});

  // How messages name a C++ type (its registered name when it has one).
  static std::string TypeName(const std::type_info& type);

 private:
  struct Binding {
    std::shared_ptr<void> instance;
    std::shared_ptr<LifeToken> life;  // for components: the binding reads absent once it is destroyed
    std::function<std::shared_ptr<void>(Injector&)> make;
    bool making = false;
  };
  template <class T>
  static std::shared_ptr<T> MakeDefault() {
    if constexpr (std::is_default_constructible_v<T>) return std::make_shared<T>();
    else return nullptr;
  }
  void Bind(const std::type_info& type, Binding b);
  void* Resolve(const std::type_info& type);

  Scene& scene_;
  std::unordered_map<std::type_index, Binding> bindings_;
  std::vector<std::unique_ptr<Installer>> installers_;
  std::vector<Injectable*> queued_;
  std::unordered_set<const Injectable*> done_;  // each object is injected once
  bool installed_ = false;
  bool injected_ = false;
};

}  // namespace engine
