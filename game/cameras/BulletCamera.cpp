#include "game/cameras/BulletCamera.h"

SALVO_COMPONENT(BulletCamera) {
  t.Field("_gameWindow", &BulletCamera::_gameWindow);
  t.Field("_camera", &BulletCamera::_camera).Required();
  t.Field("_startDelay", &BulletCamera::_startDelay);
  t.Field("_minY", &BulletCamera::_minY);
}
