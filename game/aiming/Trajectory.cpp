#include "game/aiming/Trajectory.h"

#include "engine/inject/Injector.h"
#include "engine/physics/Physics.h"

#include <cmath>
#include <limits>

const IAimView* FindAimView(engine::Injector& in, engine::Ref<engine::Component>& life) {
  if (IAimView* view = in.TryGet<IAimView>()) {
    life = dynamic_cast<engine::Component*>(view);
    return view;
  }
  if (engine::Component* c = in.FindComponentByClassName("CameraController"))
    if (auto* view = dynamic_cast<IAimView*>(c)) {
      life = c;
      return view;
    }
  return nullptr;
}

void Trajectory::Inject(engine::Injector& in) { _cameraController = FindAimView(in, _cameraControllerLife); }

void Trajectory::InstallBindings(engine::Injector& container) { container.BindInstance(*this); }

bool Trajectory::IsAimMode() const {
  if (!_cameraController) return true;
  if (!_cameraControllerLife.Get() && dynamic_cast<const engine::Component*>(_cameraController)) return false;
  return _cameraController->IsAimMode();
}

void Trajectory::OnFirstFrame() {
  _camera = engine::Camera::Main();
  _lineRenderer = GetSceneObject().GetComponent<engine::LineRenderer>();
  _cannon = GetSceneObject().GetComponent<Cannon>();
  OnSettingsChange();
  _cannon->onSettingsChanged.Add(this, &Trajectory::OnSettingsChange);
  _cannon->onShoot.Add(this, &Trajectory::OnShoot);
  _cannon->onLoaded.Add(this, &Trajectory::OnLoad);
}

void Trajectory::OnDestroy() {
  if (Cannon* c = _cannon.Get()) {
    c->onSettingsChanged.Remove(this, &Trajectory::OnSettingsChange);
    c->onShoot.Remove(this, &Trajectory::OnShoot);
    c->onLoaded.Remove(this, &Trajectory::OnLoad);
  }
}

void Trajectory::OnFrame() {
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetEnabled(IsAimMode() && _isActive);
}

void Trajectory::OnShoot(Projectile*) { _isActive = false; }
void Trajectory::OnLoad() { _isActive = true; }

engine::Vector3 Trajectory::RotatePointAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                                   const engine::Vector3& angles) {
  return pivot + engine::math::Euler(angles) * (point - pivot);
}

engine::Vector3 Trajectory::Turned(const engine::Vector3& point) const {
  const engine::Transform& turning = *_cannon->RotatedTranform();
  return RotatePointAroundPivot(point, turning.Position(), turning.EulerAngles());
}

void Trajectory::OnSettingsChange() {
  engine::LineRenderer& line = *_lineRenderer;
  const Cannon& cannon = *_cannon;
  line.SetPositionCount(0);
  line.SetPositionCount(1);
  line.SetPosition(0, cannon.ShootPoint()->Position());
  const float r = cannon.GetReachableDistance();
  // A reach that is not a number, or too large for a whole count, gives no intermediate points.
  int n = 0;
  if (std::isfinite(r) && r < static_cast<float>(std::numeric_limits<int>::max()))
    n = static_cast<int>(r) / 10;
  for (int i = 1; i <= n; ++i) {
    const float x = 10.0f * static_cast<float>(i);
    const engine::Vector3 s = cannon.ShootPoint()->Position();
    const engine::Vector3 p(s.x, cannon.GetTrajectoryYByX(x), s.z + x);
    line.SetPositionCount(line.PositionCount() + 1);
    line.SetPosition(i, Turned(p));
  }
  const engine::Vector3 s = cannon.ShootPoint()->Position();
  const engine::Vector3 last(s.x, cannon.GetTrajectoryYByX(r), s.z + r);
  line.SetPositionCount(line.PositionCount() + 1);
  line.SetPosition(line.PositionCount() - 1, Turned(last));
  _impactPoint = GetImpactPoint();
  if (engine::Camera* camera = _camera.Get()) onPositionChange.Raise(camera->WorldToScreenPoint(_impactPoint));
}

engine::Vector3 Trajectory::GetImpactPoint() const {
  const std::vector<engine::Vector3>& p = _lineRenderer->Positions();
  const int n = static_cast<int>(p.size());
  if (n == 0) return engine::Vector3(0.0f);
  engine::Vector3 result = p[n - 1];
  for (int a = n - 1; a > n / 2; --a) {
    const engine::Vector3 from = p[a - 1];
    const engine::Vector3 dir = p[a] - from;
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (!(len > 0.0f) || !std::isfinite(len)) continue;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(from, dir, hit, len)) result = hit.point;
  }
  return result;
}

SALVO_COMPONENT(Trajectory) {}
