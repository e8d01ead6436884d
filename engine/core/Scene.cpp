/*
 * Keeps a tree of scene objects and hands it to the lifecycle code. CreateObject builds a detached
 * object and passes it through Adopt, which stamps the scene on the whole subtree before filing it
 * under its owner. Until Open runs, adopted objects only wait in the tree; afterwards Adopt
 * refreshes each hierarchy as it arrives.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Objects go before the services they may use.
  roots_.clear();
  services_.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  return Adopt(SceneObject::CreateDetached(std::move(name)), parent);
}

// The checks come before the first change, so when one throws the scene is as it was; the rejected
// hierarchy, taken by value, is destroyed.
SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root, Transform* parent) {
  if (!root) throw Error("Scene::Adopt: no object");
  if (root->scene_ || root->parent_) throw Error(fmt::format("'{}' already belongs to a scene", root->Path()));
  if (parent && parent->GetScene() != this)
    throw Error(fmt::format("'{}' cannot be adopted under '{}', which is not in scene '{}'", root->Name(),
                            parent->GetSceneObject().Path(), name_));
  SceneObject& ref = *root;
  std::vector<SceneObject*> stack{root.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = this;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  if (parent) {
    SceneObject& p = parent->GetSceneObject();
    root->parent_ = &p;
    p.children_.push_back(std::move(root));
  } else {
    roots_.push_back(std::move(root));
  }
  ref.GetTransform().MarkDirty();
  if (open_) detail::Lifecycle::Refresh(ref);
  return ref;
}

// Roots may share a name: when the rest of the path fails under one, the next match is tried.
// "Canvas/GameWindow" splits into the head "Canvas" and the rest "GameWindow".
SceneObject* Scene::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->Name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Transform* t = r->GetTransform().Find(path.substr(slash + 1))) return &t->GetSceneObject();
  }
  return nullptr;
}

void Scene::Open() {
  if (open_) return;
  // Set before the hooks run, so an object that a hook creates is refreshed by Adopt at once.
  open_ = true;
  auto hooks = std::move(openHooks_);
  openHooks_.clear();
  for (auto& h : hooks) h(*this);
  // Gathered after the hooks, so that roots they added are included.
  std::vector<Ref<SceneObject>> roots;
  for (auto& r : roots_) roots.emplace_back(r.get());
  detail::Lifecycle::Refresh(roots);
}

// Gives up ownership of a root, or returns null when the object is not a root of this scene.
std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &root; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

}  // namespace engine
