/*
 * Each frame copies the injected trajectory's impact point into this object's position and
 * switches the decal by the aim view's state.
 */
#include "game/aiming/Crosshair.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"

void Crosshair::Inject(engine::Injector& in) {
  in.Into(_trajectory);
  _cameraController = FindAimView(in, _cameraControllerLife);
}

void Crosshair::OnCreate() {
  _projector = GetSceneObject().GetComponent<engine::DecalProjector>();
  if (!_projector) _projector = &GetSceneObject().AddComponent<engine::DecalProjector>();
}

bool Crosshair::IsAimMode() const {
  if (!_cameraController) return false;
  if (!_cameraControllerLife.Get() && dynamic_cast<const engine::Component*>(_cameraController)) return false;
  return _cameraController->IsAimMode();
}

void Crosshair::OnFrame() {
  // An impact at y = 3 puts the object at y = 103; without a trajectory it stays where it was.
  if (Trajectory* t = _trajectory.Get()) GetTransform().SetPosition(t->ImpactPoint() + engine::Vector3(0, 100, 0));
  // Disables the projector alone, so OnFrame keeps running and can show the decal again.
  if (engine::DecalProjector* p = _projector.Get()) p->SetEnabled(!IsAimMode());
}

SALVO_COMPONENT(Crosshair) {}
