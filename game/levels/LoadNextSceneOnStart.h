#pragma once
// On the first frame, loads the scene that follows the active one in the build order.

#include "engine/core/Component.h"

class LoadNextSceneOnStart : public engine::Component {
 public:
  void OnFirstFrame() override;
};
