#pragma once
// The camera that follows the shot which will end the level. At each shot it predicts, from
// the trajectory's impact point and the shell's own blast search, whether the blast reaches
// every remaining target. If so it closes the game window, follows the shell and, after
// _startDelay seconds of game time, becomes the live view by activating its camera's object;
// once the camera is below _minY it stops tracking and watches the impact. When the explosion
// leaves targets standing the prediction failed: the previous view and the game window return.
//
// The camera's object must not be this component's own (the component deactivates it).

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "engine/render/VirtualCamera.h"
#include "toolkit/ui/WindowData.h"

class Bomb;
class Cannon;
class LevelLocation;
class Projectile;
class Trajectory;
namespace Brassworks::UserInterfaceManager {
class WindowsController;
}

class BulletCamera : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(BulletCamera);

 public:
  // True while a final shot is being followed.
  bool IsActive() const { return _isActive; }
  engine::VirtualCamera& Camera() const { return *_camera; }

  void Inject(engine::Injector& in) override;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnShoot(Projectile* projectile);
  bool IsLastBullet(Bomb& bomb) const;
  void OnExploded();
  void ReturnToIdle();
  engine::Routine GoLive();

  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _gameWindow;
  engine::Ref<engine::VirtualCamera> _camera;
  float _startDelay = 1;
  float _minY = 50;
  engine::Ref<Brassworks::UserInterfaceManager::WindowsController> _windowsController;
  engine::Ref<Cannon> _cannon;
  engine::Ref<Trajectory> _trajectory;
  engine::Ref<LevelLocation> _levelLocation;
  bool _isActive = false;

  engine::Ref<Bomb> _bomb;  // the followed shell's bomb until it explodes
  bool _awaitingExplosion = false;
  engine::RoutineHandle _goLive;
};
