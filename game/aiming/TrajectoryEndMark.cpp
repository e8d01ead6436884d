#include "game/aiming/TrajectoryEndMark.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "engine/render/Camera.h"

#include <cmath>

void TrajectoryEndMark::Inject(engine::Injector& in) { in.Into(_trajectory); }

void TrajectoryEndMark::OnCreate() { _image = GetSceneObject().GetComponent<engine::Image>(); }

void TrajectoryEndMark::Place() {
  engine::Image* image = _image.Get();
  if (!image) return;
  const Trajectory* trajectory = _trajectory.Get();
  const engine::Camera* camera = engine::Camera::Main();
  bool show = trajectory && camera && trajectory->LineShown();
  if (show) {
    const engine::Vector3 p = camera->WorldToScreenPoint(trajectory->ImpactPoint());
    show = p.z > 0.0f && std::isfinite(p.x) && std::isfinite(p.y);
    if (show) GetTransform().SetPosition({p.x, p.y, GetTransform().Position().z});
  }
  image->SetEnabled(show);
}

SALVO_COMPONENT(TrajectoryEndMark) {}
