#pragma once
// Starts the analytics service client on the first frame.

#include "engine/core/Component.h"

class GAInit : public engine::Component {
 public:
  void OnFirstFrame() override;
};
