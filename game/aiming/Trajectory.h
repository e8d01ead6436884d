#pragma once
// The predicted flight of the next shell: a line from the muzzle sampled every 10 m of
// horizontal distance from the cannon's flight formula, laid out along world +z and turned
// with the cannon's turning part, and the predicted impact point — the first collider that the
// curve's second half runs into (or hilly ground its climbing half meets first), else the
// curve's end on the ground plane. Rebuilt only when the cannon's angles change; the line shows
// in the aim view while the cannon is loaded.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/inject/Injectable.h"
#include "engine/inject/Installer.h"
#include "engine/math/Math.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/IAimView.h"

class Trajectory : public engine::Component, public engine::Injectable, public engine::Installer {
  SALVO_REFLECT(Trajectory);

 public:
  Trajectory() = default;
  Trajectory(const Trajectory&) = default;

  // The impact point projected onto the screen (pixel x, pixel y, depth), after each rebuild.
  engine::Event<engine::Vector3> onPositionChange;

  const engine::Vector3& ImpactPoint() const { return _impactPoint; }
  bool IsActive() const { return _isActive; }
  // The camera rig's aim state; true when the scene has no rig.
  bool IsAimMode() const;
  // Whether the line shows: in the aim view while the cannon is loaded.
  bool LineShown() const { return IsAimMode() && _isActive; }

  // Rebuilds the line and the impact point (run on the first frame and on each settings change).
  void OnSettingsChange();
  // The nearest obstacle on the second half of the line's current points, else its last point.
  engine::Vector3 GetImpactPoint() const;
  // `point` turned about `pivot` by the Euler angles (degrees) of the engine's convention.
  static engine::Vector3 RotatePointAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                                const engine::Vector3& angles);

  void Inject(engine::Injector& in) override;
  void InstallBindings(engine::Injector& container) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile* projectile);
  void OnLoad();
  // More points than this (a reach beyond 100 km) are not drawn.
  static constexpr int kMaxPoints = 10000;
  // How far below y = 0 the line follows the curve over low ground (the deepest valley is -30 m).
  static constexpr float kLowestGround = -40.0f;

  engine::Vector3 _impactPoint{0.0f};
  // The turn of the last rebuild and the turning part's version it was read at.
  engine::Quaternion _turn{1, 0, 0, 0};
  std::uint64_t _turnVersion = 0;
  const engine::Transform* _turned = nullptr;
  const IAimView* _cameraController = nullptr;
  engine::Ref<engine::Component> _cameraControllerLife;  // the rig's component, when it is one
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::Ref<Cannon> _cannon;
  // The scene's ground with height, if it has one: only such ground can meet the climbing half.
  engine::Ref<engine::HeightfieldCollider> _hills;
  bool _isActive = false;
};

// Finds the scene's aim view in the container (null when the scene has no camera rig).
const IAimView* FindAimView(engine::Injector& in, engine::Ref<engine::Component>& life);
