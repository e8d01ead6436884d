/*
 * Builds, changes, copies and tears down the nodes of the object tree. A node makes its own
 * transform on construction and takes further components through Attach, which reports them to the
 * lifecycle code. Copying runs in two passes over one CloneContext: CloneInto duplicates the tree
 * and records each original with its copy, then CloneDetached lets the repointer use that record.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

namespace engine {

// The transform is wired up by hand because Attach refuses one. It sits first in components_, so
// the destructor, which pops from the back, drops it last.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->SetTypeHooks(Component::HooksFor<Transform>());
  t->object_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Children go first, then the components in reverse order of adding.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  return std::make_unique<SceneObject>(std::move(name));
}

// Changes only the object's own flag; Refresh deals with what follows from it.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  detail::Lifecycle::Refresh(*this);
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw Error(fmt::format("Layer {} of '{}' is outside 0..31", layer, Path()));
  // Only a real change counts: setting layer 5 on an object already on 5 leaves the counter, and
  // the caches that watch it, alone.
  if (layer != layer_) ++layerChanges_;
  layer_ = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  if (dynamic_cast<Transform*>(c.get()))
    throw Error(fmt::format("'{}' already has a transform; an object has exactly one", Path()));
  // The owner is set before ComponentAttached, so that lifecycle code can reach the object from
  // the component.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  detail::Lifecycle::ComponentAttached(ref);
}

// Re-pointing waits for a second pass because a component may refer to an object copied after it,
// such as a later sibling.
std::unique_ptr<SceneObject> SceneObject::CloneDetached() const {
  CloneContext ctx;
  std::unique_ptr<SceneObject> copy = CloneInto(ctx);
  // The whole copy exists: re-point its references into the original at the copy.
  if (CloneContext::Repointer repoint = CloneContext::GetRepointer()) {
    std::vector<SceneObject*> stack{copy.get()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (auto& c : o->components_) repoint(*c, ctx);
      for (auto& ch : o->children_) stack.push_back(ch.get());
    }
  }
  return copy;
}

// Fields are written directly, so copying neither counts as a layer change nor triggers a refresh.
// If a component cannot be copied, the throw frees the partial copy.
std::unique_ptr<SceneObject> SceneObject::CloneInto(CloneContext& ctx) const {
  auto o = std::make_unique<SceneObject>(name_);
  o->activeSelf_ = activeSelf_;
  o->layer_ = layer_;
  o->transform_->localPosition_ = transform_->localPosition_;
  o->transform_->localRotation_ = transform_->localRotation_;
  o->transform_->localScale_ = transform_->localScale_;
  o->transform_->enabled_ = transform_->enabled_;
  ctx.Map(this, o.get());
  ctx.Map(transform_, o->transform_);
  for (const auto& c : components_) {
    // The constructor already made the copy's transform, and destroyed components are left behind.
    if (c.get() == transform_ || c->destroyed_) continue;
    std::unique_ptr<Component> copy = c->Clone();
    if (!copy) throw Error(fmt::format("Component {} on '{}' cannot be copied", c->TypeName(), Path()));
    // Clone returns a base pointer, so the hooks of the concrete type are carried over from the
    // source.
    copy->SetTypeHooks({c->clone_, c->callbacks_, c->typeName_});
    copy->object_ = o.get();
    ctx.Map(c.get(), copy.get());
    o->components_.push_back(std::move(copy));
  }
  for (const auto& ch : children_) {
    if (ch->destroyPending_) continue;
    auto chCopy = ch->CloneInto(ctx);
    chCopy->parent_ = o.get();
    o->children_.push_back(std::move(chCopy));
  }
  return o;
}

}  // namespace engine
