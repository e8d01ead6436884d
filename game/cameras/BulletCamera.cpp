#include "game/cameras/BulletCamera.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/physics/Collider.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/Trajectory.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/Bomb.h"
#include "game/levels/LevelLocation.h"
#include "game/combat/Projectile.h"
#include "toolkit/ui/WindowsController.h"

#include <unordered_set>

SALVO_COMPONENT(BulletCamera) {
  t.Field("_gameWindow", &BulletCamera::_gameWindow).Required();
  t.Field("_camera", &BulletCamera::_camera).Required();
  t.Field("_startDelay", &BulletCamera::_startDelay);
  t.Field("_minY", &BulletCamera::_minY);
}

void BulletCamera::Inject(engine::Injector& in) {
  in.Into(_windowsController);
  in.Into(_cannon);
  in.Into(_trajectory);
  in.Into(_levelLocation);
}

void BulletCamera::OnFirstFrame() {
  _camera->GetSceneObject().SetActive(false);
  _camera->GetTransform().SetPosition(_cannon->GetTransform().Position());
  _cannon->onShoot.Add(this, &BulletCamera::OnShoot);
}

void BulletCamera::OnDestroy() {
  if (_cannon) _cannon->onShoot.Remove(this, &BulletCamera::OnShoot);
  if (_bomb) _bomb->onExploded.Remove(this, &BulletCamera::OnExploded);
}

void BulletCamera::OnShoot(Projectile* projectile) {
  if (!projectile) return;  // a shell template without its Projectile: nothing to follow
  Bomb* bomb = projectile->GetSceneObject().GetComponent<Bomb>();
  if (_isActive) return;
  if (!bomb || !IsLastBullet(*bomb)) return;

  _isActive = true;
  _windowsController->CloseWindow(_gameWindow);
  _camera->SetFollow(&projectile->GetTransform());
  // The scene cannot name a shell that does not exist yet: the camera also looks at it, until
  // tracking stops.
  _camera->SetLookAt(&projectile->GetTransform());
  _bomb = bomb;
  _awaitingExplosion = true;
  bomb->onExploded.Add(this, &BulletCamera::OnExploded);
  _goLive = StartRoutine(GoLive());
}

bool BulletCamera::IsLastBullet(Bomb& bomb) const {
  std::unordered_set<const BaseDamagable*> targets;
  for (engine::Collider* c : bomb.FindColliders(_trajectory->ImpactPoint()))
    if (const BaseDamagable* d = BaseDamagable::FindFrom(*c)) targets.insert(d);
  return static_cast<int>(targets.size()) == _levelLocation->GetEnemiesCount();
}

engine::Routine BulletCamera::GoLive() {
  co_await engine::WaitSeconds(_startDelay);
  _camera->GetSceneObject().SetActive(true);
}

void BulletCamera::OnFrame() {
  if (!_isActive) return;
  // Tracking stops once the live camera has come down below _minY. While the start delay runs
  // the camera waits inactive at the cannon, which may stand lower than that: it has not
  // started tracking yet, so the height is not judged there.
  if (_camera->GetSceneObject().ActiveSelf() && _camera->GetTransform().Position().y < _minY) {
    _camera->SetFollow(nullptr);
    _camera->SetLookAt(nullptr);
  }
  // A followed shell that is gone without exploding (destroyed by something else) can no
  // longer end the level: judge it as an explosion, or the game window would never return.
  if (_awaitingExplosion && !_bomb) OnExploded();
}

void BulletCamera::OnExploded() {
  if (_bomb) _bomb->onExploded.Remove(this, &BulletCamera::OnExploded);
  _bomb = nullptr;
  _awaitingExplosion = false;
  if (_levelLocation->GetEnemiesCount() == 0) return;  // the end of the level takes over
  ReturnToIdle();
}

void BulletCamera::ReturnToIdle() {
  _isActive = false;
  // A shell that exploded before the start delay ran out must not make the camera live later.
  _goLive.Stop();
  _camera->GetSceneObject().SetActive(false);
  _camera->GetTransform().SetPosition(_cannon->GetTransform().Position());
  _windowsController->OpenWindow(_gameWindow, false);
}
