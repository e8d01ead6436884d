/*
 * Maps each C++ type to one instance and hands those instances to Injectables. InstallAndInject
 * runs the installers before it injects the scene, so a component may ask for a type bound by an
 * installer further down the hierarchy. Until injection has finished, queued objects and copies
 * wait for that pass; afterwards they are injected at once. Resolve's errors name only the type,
 * and InjectObject adds the scene and component path.
 */
#include "engine/inject/Injector.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"

#include <fmt/format.h>

namespace engine {

namespace {
template <class F>
void EachComponent(SceneObject& o, F&& f) {
  // Visits an object's own components before its children. Walking by index and re-reading the
  // size holds no iterator that a callback adding objects could invalidate.
  const auto& comps = o.Components();
  for (std::size_t i = 0; i < comps.size(); ++i) f(*comps[i]);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) EachComponent(*o.Child(i), f);
}
}  // namespace

Injector::Injector(Scene& scene) : scene_(scene) { BindInstance<Injector>(*this); }

Injector::~Injector() = default;

std::string Injector::TypeName(const std::type_info& type) {
  if (const TypeInfo* t = Registry::Find(type)) return t->Name();
  return detail::ShortName(detail::Demangle(type.name()));
}

void Injector::Bind(const std::type_info& type, Binding b) {
  // A second binding of a type throws instead of replacing the first; Injector is exempt, so
  // binding it again overwrites.
  if (type != typeid(Injector) && bindings_.count(type))
    throw Error(fmt::format("Scene '{}': {} is bound twice in the injection container", scene_.Name(), TypeName(type)));
  bindings_[type] = std::move(b);
}

void Injector::BindComponent(const TypeInfo& type, Component& component) {
  // IsA lets a component be bound under a registered base type as well as its own.
  if (!Registry::Of(component) || !Registry::Of(component)->IsA(type))
    throw Error(fmt::format("Scene '{}': {} on '{}' cannot be bound as {}", scene_.Name(), component.TypeName(),
                            component.GetSceneObject().Path(), type.Name()));
  Binding b;
  // The instance below has no owner and never deletes the component, so Resolve relies on this
  // token to notice its destruction.
  b.life = component.Token();
  // The pointer is stored as the registered class's own pointer: Get<T>() casts it back to T.
  b.instance = std::shared_ptr<void>(std::shared_ptr<void>(), type.CastFromComponent(&component));
  Bind(type.CppType(), std::move(b));
}

namespace {
// Depth-first, own components before children; the first match wins.
Component* FindIn(const SceneObject& o, const TypeInfo& type) {
  for (const auto& c : o.Components())
    if (const TypeInfo* t = Registry::Of(*c); t && t->IsA(type)) return c.get();
  for (const auto& ch : o.Children())
    if (Component* c = FindIn(*ch, type)) return c;
  return nullptr;
}
}  // namespace

Component* Injector::FindComponentByClassName(const std::string& className) const {
  const TypeInfo* type = Registry::Find(className);
  if (!type || type->Kind() != TypeKind::Component) return nullptr;
  // This scene goes first, so its match is preferred over one in another open scene.
  std::vector<Scene*> scenes{&scene_};
  for (Scene* s : scene_.GetEngine().Scenes())
    if (s != &scene_) scenes.push_back(s);
  for (Scene* s : scenes)
    for (const auto& r : s->Roots())
      if (Component* c = FindIn(*r, *type)) return c;
  return nullptr;
}

void* Injector::Resolve(const std::type_info& type) {
  auto it = bindings_.find(type);
  if (it == bindings_.end()) throw Error(fmt::format("nothing binds {}", TypeName(type)));
  Binding& b = it->second;
  if (b.life && !b.life->alive) throw Error(fmt::format("the {} bound in the container has been destroyed", TypeName(type)));
  if (!b.instance && b.make) {
    // Catches cycles: if making A asks for B and making B asks for A, the second request for A
    // finds `making` set and throws instead of recursing without end.
    if (b.making) throw Error(fmt::format("{} needs itself to be made", TypeName(type)));
    b.making = true;
    std::shared_ptr<void> made;
    try {
      made = b.make(*this);
    } catch (...) {
      // Cleared so that a later request tries again and is not mistaken for a cycle.
      bindings_[type].making = false;
      throw;
    }
    Binding& again = bindings_[type];  // the map may have grown meanwhile
    again.making = false;
    if (!made) throw Error(fmt::format("the container cannot make {} (no default constructor)", TypeName(type)));
    again.instance = std::move(made);
    return again.instance.get();
  }
  return b.instance.get();
}

void Injector::AddInstaller(std::unique_ptr<Installer> installer) { installers_.push_back(std::move(installer)); }

void Injector::QueueForInjection(Injectable& object) {
  // The cast gives null for a plain object, which then has no path to report in errors.
  if (injected_) InjectObject(object, dynamic_cast<const Component*>(&object));
  else queued_.push_back(&object);
}

void Injector::QueueForInjection(Component& component) {
  if (auto* i = dynamic_cast<Injectable*>(&component)) QueueForInjection(*i);
}

void Injector::InstallAndInject() {
  if (!installed_) {
    // Set before the installers run, so a later call after a failed injection does not repeat
    // their bindings and hit the "bound twice" error.
    installed_ = true;
    for (auto& i : installers_) i->InstallBindings(*this);
    // Collected first and run after the walk, so an installer that adds objects does not alter the
    // hierarchy being traversed.
    std::vector<Installer*> sceneInstallers;
    for (const auto& r : scene_.Roots())
      EachComponent(*r, [&](Component& c) {
        if (auto* i = dynamic_cast<Installer*>(&c)) sceneInstallers.push_back(i);
      });
    for (Installer* i : sceneInstallers) i->InstallBindings(*this);
  }
  if (injected_) return;
  // Copied so that Inject calls can change the scene's roots without disturbing the loop; the test
  // below skips empty refs.
  std::vector<Ref<SceneObject>> roots;
  for (const auto& r : scene_.Roots()) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) InjectHierarchy(*r);
  // Taken after the hierarchy pass, so objects queued by its Inject calls are included.
  auto queued = std::move(queued_);
  queued_.clear();
  for (Injectable* q : queued) InjectObject(*q, dynamic_cast<const Component*>(q));
  injected_ = true;
  done_.clear();
}

void Injector::InjectHierarchy(SceneObject& root) {
  EachComponent(root, [&](Component& c) {
    if (auto* i = dynamic_cast<Injectable*>(&c)) InjectObject(*i, &c);
  });
}

// Repeat calls do nothing during set-up; once injected_ is set, each call runs Inject again.
void Injector::InjectObject(Injectable& object, const Component* where) {
  // While the scene is set up an object may be reached twice (queued and in the scene).
  if (!injected_ && !done_.insert(&object).second) return;
  try {
    object.Inject(*this);
  } catch (const Error& e) {
    // A plain object's error passes through unchanged. When a BindSingle object fails while a
    // component is being injected, the component's own InjectObject call adds the location.
    if (!where) throw;
    const TypeInfo* t = Registry::Of(*where);
    throw Error(fmt::format("Scene '{}': {} on '{}' cannot be injected: {}", scene_.Name(),
                            t ? t->Name() : std::string(where->TypeName()), where->GetSceneObject().Path(), e.what()));
  }
}

SceneObject& Injector::Copy(const SceneObject& original, CopyParams params) {
  // The container's scene is the default only when the caller gave neither a parent nor a scene.
  if (!params.parent && !params.scene) params.scene = &scene_;
  auto previous = std::move(params.prepare);
  params.prepare = [this, previous](SceneObject& copy) {
    // The caller's hook runs first, so components it adds to the copy are injected too.
    if (previous) previous(copy);
    if (injected_) {
      InjectHierarchy(copy);
    } else {
      // Copies made while installing are filled with the rest of the scene.
      EachComponent(copy, [&](Component& c) { QueueForInjection(c); });
    }
  };
  return scene_.GetEngine().Copy(original, params);
}

SceneObject& Injector::Copy(const Prefab& prefab, CopyParams params) {
  const SceneObject* root = prefab.Root();
  if (!root) throw Error(fmt::format("Scene '{}': copy of an empty object template", scene_.Name()));
  return Copy(*root, std::move(params));
}

}  // namespace engine
