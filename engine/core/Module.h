#pragma once
// Engine modules: the subsystems (physics, rendering, interface, sound, tweens, ...) that
// hook into the frame loop. A module is created on first use with Engine::GetModule<M>()
// and its hooks run in the order the modules were created.

namespace engine {

class Engine;
class Scene;

class Module {
 public:
  virtual ~Module() = default;
  // Input phase: read devices (the window's event pump feeds keys and pointers here).
  virtual void OnInput() {}
  // Pointer events phase: route presses, drags and releases.
  virtual void OnPointerEvents() {}
  // One physics step of `dt` seconds, after the components' OnPhysicsStep calls.
  virtual void OnPhysicsStep(float /*dt*/) {}
  // After every component's OnFrame (tweens run here).
  virtual void OnFrame() {}
  // After the components' OnAfterFrame calls (the camera brain runs here).
  virtual void OnAfterFrame() {}
  virtual void OnRender() {}
  // After deferred destroys, before a requested scene load.
  virtual void OnEndFrame() {}
  // Before a scene's objects come alive (after the scenes it replaces have closed).
  virtual void OnSceneOpening(Scene& /*scene*/) {}
  virtual void OnSceneOpened(Scene& /*scene*/) {}
  virtual void OnSceneClosing(Scene& /*scene*/) {}
};

}  // namespace engine
