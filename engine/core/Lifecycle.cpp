// The lifecycle of scene objects and components, top to bottom.
//
// An object is active in the hierarchy when it is live in an open scene, its own flag is set
// and its parent is active in the hierarchy.
//   becoming active   first the whole hierarchy that comes alive (every root of a scene that
//                     opens, a copied template, an object set active, with each descendant whose
//                     own flag is set) is marked active in the hierarchy; then, object by
//                     object, parent first, and on each object component by component in order:
//                     OnCreate (the first time only), then OnEnable if the component is enabled;
//                     each enabled component then waits for its OnFirstFrame.
//                     So a creation or enable handler finds the active objects below it (and, in
//                     a scene that opens, in the other roots) with an active-only search, even
//                     those whose own handlers have not run yet. A handler may deactivate or
//                     destroy such an object before its turn: it then gets no handler at all. A
//                     component added to an object still waiting for its turn is created in
//                     that turn, after the object's other components.
//   becoming inactive (children first, components in reverse order):
//       OnDisable for each enabled component; every routine of the object ends.
//   destroyed         the hierarchy becomes inactive as above, then OnDestroy runs children
//                     first for each component whose OnCreate ran, then the objects are freed.
// A component added to an active object gets OnCreate and OnEnable at once.

#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/HandlerError.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

void PhaseList::Compact() {
  Compact([this](Component& c, int i) { c.slots_[slot] = i; });
}

namespace detail {
namespace {

bool ShouldBeActive(const SceneObject& o) {
  if (!o.GetScene() || !o.GetScene()->IsOpen() || !o.ActiveSelf() || o.IsDestroyPending()) return false;
  return !o.Parent() || o.Parent()->ActiveInHierarchy();
}

// References to a vector of owners, to walk it while handlers change it. Read them with
// Existing(): what is being destroyed must still get its disable and destroy handlers.
template <class T>
std::vector<Ref<T>> Snapshot(const std::vector<std::unique_ptr<T>>& v) {
  std::vector<Ref<T>> out;
  out.reserve(v.size());
  for (const auto& p : v) out.emplace_back(p.get());
  return out;
}

}  // namespace

void Lifecycle::Refresh(SceneObject& o) {
  const bool want = ShouldBeActive(o);
  if (want != o.activeInHierarchy_) {
    Activate(o, want);
  } else if (want) {
    // Already active; children may still differ (a child re-parented here, say).
    for (auto& ch : Snapshot(o.children_))
      if (SceneObject* p = ch.Existing()) Refresh(*p);
  }
}

void Lifecycle::Refresh(const std::vector<Ref<SceneObject>>& roots) {
  std::vector<Ref<SceneObject>> woken;
  for (const auto& r : roots)
    if (SceneObject* o = r.Existing(); o && !o->activeInHierarchy_ && ShouldBeActive(*o)) MarkActive(*o, woken);
  for (auto& w : woken)
    if (SceneObject* o = w.Existing()) Wake(*o);
  // Whatever the handlers changed meanwhile (or a root that was active already).
  for (const auto& r : roots)
    if (SceneObject* o = r.Existing()) Refresh(*o);
}

void Lifecycle::Activate(SceneObject& o, bool active) {
  if (active) {
    std::vector<Ref<SceneObject>> woken;
    MarkActive(o, woken);
    for (auto& w : woken)
      if (SceneObject* p = w.Existing()) Wake(*p);
  } else {
    o.activeInHierarchy_ = false;
    o.wakePending_ = false;
    auto children = Snapshot(o.children_);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (SceneObject* p = it->Existing(); p && p->activeInHierarchy_) Activate(*p, false);
    auto comps = Snapshot(o.components_);
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
      if (Component* c = it->Existing()) Disable(*c);
    for (auto& ref : comps)
      if (Component* c = ref.Existing()) c->StopAllRoutines();
  }
}

// `o` and every descendant that comes alive with it, in hierarchy order (parent first).
void Lifecycle::MarkActive(SceneObject& o, std::vector<Ref<SceneObject>>& woken) {
  o.activeInHierarchy_ = true;
  o.wakePending_ = true;
  woken.emplace_back(&o);
  for (auto& ch : o.children_)
    if (ch->activeSelf_ && !ch->destroyPending_ && !ch->activeInHierarchy_) MarkActive(*ch, woken);
}

// The creation and enable handlers of a marked object. Skipped when an earlier handler took
// the object out again (deactivated or destroyed it), or when a nested activation already ran
// them.
void Lifecycle::Wake(SceneObject& o) {
  if (!o.wakePending_) return;
  o.wakePending_ = false;
  for (auto& ref : Snapshot(o.components_)) {
    Component* c = ref.Existing();
    if (!c || !o.activeInHierarchy_) break;
    if (c->destroyed_ || c->destroyPending_) continue;
    if (!c->created_) {
      c->created_ = true;
      Guarded(*c, "OnCreate", [c] { c->OnCreate(); });
    }
    if (ref && c->enabled_ && o.activeInHierarchy_) Enable(*c);
  }
}

void Lifecycle::ComponentAttached(Component& c) {
  SceneObject& o = c.GetSceneObject();
  if (!o.activeInHierarchy_ || o.wakePending_) return;  // a pending object creates it in its turn
  c.created_ = true;
  Ref<Component> alive(&c);
  Guarded(c, "OnCreate", [&c] { c.OnCreate(); });
  if (alive && c.enabled_ && o.activeInHierarchy_) Enable(c);
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
  if (dynamic_cast<Transform*>(&c)) return;  // a transform is always on
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.created_ || c.destroyed_ || !c.GetSceneObject().activeInHierarchy_) return;
  if (enabled)
    Enable(c);
  else
    Disable(c);
}

void Lifecycle::Enable(Component& c) {
  if (c.enableCalled_ || c.destroyed_ || c.destroyPending_) return;
  Engine& e = c.GetEngine();
  c.enableCalled_ = true;
  if (c.callbacks_ & kCallFrame) e.frameList_->Add(&c, c.slots_[0]);
  if (c.callbacks_ & kCallAfterFrame) e.afterFrameList_->Add(&c, c.slots_[1]);
  if (c.callbacks_ & kCallPhysicsStep) e.stepList_->Add(&c, c.slots_[2]);
  if (!c.started_) e.pendingFirstFrame_.emplace_back(&c);
  Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
  if (!c.enableCalled_) return;
  Engine& e = c.GetEngine();
  c.enableCalled_ = false;
  e.frameList_->Remove(c.slots_[0]);
  e.afterFrameList_->Remove(c.slots_[1]);
  e.stepList_->Remove(c.slots_[2]);
  Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Lifecycle::MarkGoing(SceneObject& o) {
  o.destroyPending_ = true;
  o.MarkGoing();
  for (auto& c : o.components_) MarkGoing(*c);
  for (auto& ch : o.children_) MarkGoing(*ch);
}

void Lifecycle::MarkGoing(Component& c) {
  c.destroyPending_ = true;
  c.MarkGoing();
}

void Lifecycle::Withdraw(Component& c) {
  Disable(c);
  c.StopAllRoutines();
}

void Lifecycle::RunFirstFrame(Component& c) {
  if (c.started_ || !c.enableCalled_ || c.destroyed_ || c.destroyPending_) return;
  c.started_ = true;
  Guarded(c, "OnFirstFrame", [&c] { c.OnFirstFrame(); });
}

void Lifecycle::DestroyHandlers(SceneObject& o) {
  auto children = Snapshot(o.children_);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (SceneObject* p = it->Existing()) DestroyHandlers(*p);
  auto comps = Snapshot(o.components_);
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    Component* c = it->Existing();
    if (!c || c->destroyed_) continue;
    c->destroyed_ = true;
    c->StopAllRoutines();
    if (c->created_) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
}

void Lifecycle::DestroyNow(SceneObject& o) {
  Ref<SceneObject> ref(&o);
  auto alive = [&ref] { return ref.Existing() != nullptr; };
  o.destroyPending_ = true;
  if (o.activeInHierarchy_) Activate(o, false);
  if (!alive()) return;
  DestroyHandlers(o);
  if (!alive()) return;
  // Free it: take it out of its owner.
  std::unique_ptr<SceneObject> owned;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& v) {
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &o; });
    if (it != v.end()) {
      owned = std::move(*it);
      v.erase(it);
    }
  };
  if (o.parent_)
    take(o.parent_->children_);
  else if (o.scene_)
    take(o.scene_->roots_);
  // A detached root is owned by whoever made it; only its handlers ran here.
}

void Lifecycle::DestroyNow(Component& c) {
  if (dynamic_cast<Transform*>(&c))
    throw Error(fmt::format("The transform of '{}' cannot be destroyed; destroy the object", c.GetSceneObject().Path()));
  if (c.destroyed_) return;
  Disable(c);
  c.destroyed_ = true;
  c.StopAllRoutines();
  Ref<Component> alive(&c);
  if (c.created_) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  if (!alive.Existing()) return;
  auto& v = c.GetSceneObject().components_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != v.end()) v.erase(it);
}

}  // namespace detail
}  // namespace engine
