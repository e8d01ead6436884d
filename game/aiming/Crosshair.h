#pragma once
// Marks the predicted impact point with a decal projected from 100 units above it, shown
// outside the aim view (always, in a scene without a camera rig).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/render/DecalProjector.h"
#include "game/aiming/Trajectory.h"

class Crosshair : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(Crosshair);

 public:
  Crosshair() = default;
  Crosshair(const Crosshair&) = default;

  void Inject(engine::Injector& in) override;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool IsAimMode() const;

  engine::Ref<Trajectory> _trajectory;
  const IAimView* _cameraController = nullptr;
  engine::Ref<engine::Component> _cameraControllerLife;
  engine::Ref<engine::DecalProjector> _projector;
};
