#pragma once
// For the aiming demo scene only: lets the wheels and the fire button be tried freely by
// counting the tutorial as completed in the save record held in memory. Nothing is written;
// the next start of the game still begins with the tutorial unless it was played.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

class FreeAiming : public engine::Component {
  SALVO_REFLECT(FreeAiming);

 public:
  FreeAiming() = default;
  FreeAiming(const FreeAiming&) = default;

 protected:
  void OnCreate() override;
};
