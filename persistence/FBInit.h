#pragma once
// Starts the social SDK on creation (no completion or visibility callbacks).

#include "engine/core/Component.h"

class FBInit : public engine::Component {
 public:
  void OnCreate() override;
};
