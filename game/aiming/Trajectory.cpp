#include "game/aiming/Trajectory.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <limits>

// A view bound in the container wins over the search by class name. `life` is set together with
// the view and is null for a view that is no component; when nothing is found it keeps what the
// caller passed.
const IAimView* FindAimView(engine::Injector& in, engine::Ref<engine::Component>& life) {
  if (IAimView* view = in.TryGet<IAimView>()) {
    life = dynamic_cast<engine::Component*>(view);
    return view;
  }
  // Only this scene's own rig: while a scene is built the scene before it is still open, and its
  // controller is freed when that scene closes.
  if (engine::Component* c = in.FindComponentByClassName("CameraController"); c && c->GetScene() == &in.GetScene())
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
  if (const auto grounds = GetScene()->FindAll<engine::HeightfieldCollider>(false); !grounds.empty()) _hills = grounds.front();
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
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetEnabled(LineShown());
}

void Trajectory::OnShoot(Projectile*) { _isActive = false; }
void Trajectory::OnLoad() { _isActive = true; }

engine::Vector3 Trajectory::RotatePointAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                                   const engine::Vector3& angles) {
  return pivot + engine::math::Euler(angles) * (point - pivot);
}

void Trajectory::OnSettingsChange() {
  engine::LineRenderer& line = *_lineRenderer;
  const Cannon& cannon = *_cannon;
  // The muzzle, the pivot and the curve do not change during a rebuild: read them once.
  const engine::Vector3 s = cannon.ShootPoint()->Position();
  const engine::Transform& turning = *cannon.RotatedTranform();
  const engine::Vector3 pivot = turning.Position();
  // The turn as the Euler angles of the turning part's world rotation, made again only when
  // that part has moved (a wheel step changes the elevation or the turn, not both).
  if (turning.Version() != _turnVersion || &turning != _turned) {
    _turn = engine::math::Euler(turning.EulerAngles());
    _turnVersion = turning.Version();
    _turned = &turning;
  }
  const engine::Quaternion turn = _turn;
  const Cannon::FlightCurve curve = cannon.Curve();
  const float r = curve.reach;
  // A reach that is not a number, or too large for a whole count, gives no intermediate points.
  int n = 0;
  if (std::isfinite(r) && r < static_cast<float>(std::numeric_limits<int>::max()))
    n = static_cast<int>(r) / 10;
  if (n > kMaxPoints) n = kMaxPoints;
  line.SetPositionCount(n + 2);
  line.SetPosition(0, s);
  for (int i = 1; i <= n; ++i) {
    const float x = 10.0f * static_cast<float>(i);
    line.SetPosition(i, pivot + turn * (engine::Vector3(s.x, curve.Y(x), s.z + x) - pivot));
  }
  line.SetPosition(n + 1, pivot + turn * (engine::Vector3(s.x, curve.Y(r), s.z + r) - pivot));
  _impactPoint = GetImpactPoint();
  // The curve ends where it comes down to y = 0. Over ground lower than that (a valley) the
  // shell flies on: follow the curve down to the lowest ground a level has and end the line
  // where it meets the ground. Where ground lies at the curve's end nothing changes.
  engine::PhysicsWorld& world = GetEngine().GetModule<engine::PhysicsWorld>();
  const engine::Vector3 end = line.Positions().back();
  engine::RaycastHit hit;
  if (std::isfinite(r) && n < kMaxPoints && _impactPoint == end &&
      !world.Raycast(end + engine::Vector3(0, 0.25f, 0), engine::math::Down, hit, 0.75f,
                     engine::LayerMask::DefaultRaycastLayers, engine::QueryTriggerInteraction::UseGlobal)) {
    std::vector<engine::Vector3> beyond{end};
    for (float x = r + 10.0f; beyond.size() < 64; x += 10.0f) {
      beyond.push_back(pivot + turn * (engine::Vector3(s.x, curve.Y(x), s.z + x) - pivot));
      if (beyond.back().y < kLowestGround) break;
    }
    if (world.RaycastPath(beyond, hit, engine::LayerMask::DefaultRaycastLayers,
                          engine::QueryTriggerInteraction::UseGlobal)) {
      std::vector<engine::Vector3> points = line.Positions();
      for (std::size_t i = 1; i < beyond.size() && beyond[i].y > hit.point.y; ++i) points.push_back(beyond[i]);
      points.push_back(hit.point);
      line.SetPositionCount(static_cast<int>(points.size()));
      for (std::size_t i = 0; i < points.size(); ++i) line.SetPosition(static_cast<int>(i), points[i]);
      _impactPoint = hit.point;
    }
  }
  if (engine::Camera* camera = _camera.Get()) onPositionChange.Raise(camera->WorldToScreenPoint(_impactPoint));
}

engine::Vector3 Trajectory::GetImpactPoint() const {
  const std::vector<engine::Vector3>& p = _lineRenderer->Positions();
  const std::size_t n = p.size();
  if (n == 0) return engine::Vector3(0.0f);
  // The segments ending at points n/2 + 1 … n - 1, the curve's second half. Of their hits the
  // one on the segment that comes first in flight order wins; nothing moves between the rays.
  engine::PhysicsWorld& world = GetEngine().GetModule<engine::PhysicsWorld>();
  engine::RaycastHit hit;
  // Over hills the climbing half can meet the ground before the curve's top, and the shell bursts
  // there. Only the ground counts on that half, from the first point on (clear of the cannon): on a
  // flat field (no heightfield, no rays) it never reaches the ground, and what stands in front is
  // left to the falling half.
  if (_hills.Get() && n / 2 >= 2 &&
      world.RaycastPath(std::span(p).subspan(1, n / 2), hit, engine::LayerMask::DefaultRaycastLayers,
                        engine::QueryTriggerInteraction::UseGlobal) &&
      dynamic_cast<const engine::HeightfieldCollider*>(hit.collider))
    return hit.point;
  if (world.RaycastPath(std::span(p).subspan(n / 2), hit, engine::LayerMask::DefaultRaycastLayers,
                        engine::QueryTriggerInteraction::UseGlobal))
    return hit.point;
  return p[n - 1];
}

SALVO_COMPONENT(Trajectory) {}
