#pragma once
// The lifecycle rules in one place (see Lifecycle.cpp).

#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Component;
class SceneObject;
class Scene;
class Engine;
struct PhaseList;

namespace detail {
struct Lifecycle {
  // Recomputes the active-in-hierarchy state of `o` and its descendants and runs the handlers
  // of every change (creation and enable parent first; disable children first).
  static void Refresh(SceneObject& o);
  // The same for several roots coming alive together (a scene opening): all of them are
  // marked active before the first handler runs.
  static void Refresh(const std::vector<Ref<SceneObject>>& roots);
  static void ComponentAttached(Component& c);
  static void SetEnabled(Component& c, bool enabled);
  // Disable and destruction handlers of a whole hierarchy, then removal from its owner.
  static void DestroyNow(SceneObject& o);
  static void DestroyNow(Component& c);
  static void RunFirstFrame(Component& c);
  // A component whose destroy is pending leaves the frame now (disable handler, routines).
  static void Withdraw(Component& c);
  // Destroy() was called: the hierarchy (or component) reads as going from now on.
  static void MarkGoing(SceneObject& o);
  static void MarkGoing(Component& c);

 private:
  static void Activate(SceneObject& o, bool active);
  static void MarkActive(SceneObject& o, std::vector<Ref<SceneObject>>& woken);
  static void Wake(SceneObject& o);
  static void Enable(Component& c);
  static void Disable(Component& c);
  static void DestroyHandlers(SceneObject& o);
};
}  // namespace detail
}  // namespace engine
