#pragma once
// The camera that follows the shot which will end the level.

#include "engine/assets/Asset.h"
#include "engine/assets/Registry.h"
#include "engine/core/Component.h"
#include "engine/render/VirtualCamera.h"
#include "toolkit/ui/WindowData.h"

class BulletCamera : public engine::Component {
  SALVO_REFLECT(BulletCamera);

 public:
  // True while a final shot is being followed.
  bool IsActive() const { return _isActive; }

 private:
  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _gameWindow;
  engine::Ref<engine::VirtualCamera> _camera;
  float _startDelay = 1;
  float _minY = 50;
  bool _isActive = false;
};
