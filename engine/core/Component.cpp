/*
 * Ties a component to its object, scene and engine. Enabling goes through detail::Lifecycle and
 * routines run in the engine's scheduler; the component keeps only weak references to its
 * routines, so that it can stop them together.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <cxxabi.h>

#include <cstdlib>
#include <set>

namespace engine {

// The lifecycle flags, list slots and routines are left at their defaults; they belong to the
// original.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), typeName_(other.typeName_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene* Component::GetScene() const { return object_ ? object_->GetScene() : nullptr; }
Engine& Component::GetEngine() const {
  // A component outside a scene falls back to the current engine, which throws when there is none.
  if (Scene* s = GetScene()) return s->GetEngine();
  return Engine::Current();
}
const std::string& Component::Name() const { return object_->Name(); }

void Component::SetEnabled(bool enabled) { detail::Lifecycle::SetEnabled(*this, enabled); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && object_ && object_->ActiveInHierarchy() && !destroyed_ && !destroyPending_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  RoutineHandle h = GetEngine().Routines().Start(*this, std::move(routine));
  // A routine that finished during Start is not recorded.
  if (auto s = h.State().lock(); s && !s->finished) routines_.push_back(s);
  // Keep the list short: drop entries of routines that have ended.
  std::erase_if(routines_, [](const std::weak_ptr<RoutineState>& w) {
    auto s = w.lock();
    return !s || s->finished;
  });
  return h;
}

void Component::StopAllRoutines() {
  // The loop works on a moved-out list, so changes to routines_ during a stop cannot disturb it.
  auto list = std::move(routines_);
  routines_.clear();
  if (Engine* e = Engine::CurrentOrNull())
    for (auto& w : list)
      if (auto s = w.lock()) e->Routines().Stop(s);
}

namespace detail {

std::string Demangle(const char* mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : mangled;
  // The demangler allocates its result with malloc; freeing null is harmless.
  std::free(d);
  return out;
}

const char* InternName(const std::string& s) {
  static std::set<std::string> names;
  // Set nodes never move and nothing is erased, so the pointer stays valid and equal names share
  // one.
  return names.insert(s).first->c_str();
}

}  // namespace detail
}  // namespace engine
