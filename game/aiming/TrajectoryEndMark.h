#pragma once
// A small mark on the interface at the far end of the flight line, drawn over whatever stands
// in front of it: where targets or a building hide the line's last stretch (the shot's curve
// comes down behind them, seen from the cannon), the mark still shows where it ends. It shows
// exactly while the line does (the aim view, the cannon loaded) and sits on the main camera's
// view of the trajectory's impact point; in the other views the crosshair decal marks that
// point. On an interface element with an Image that takes no touches.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "engine/ui/Image.h"
#include "game/aiming/Trajectory.h"

class TrajectoryEndMark : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(TrajectoryEndMark);

 public:
  TrajectoryEndMark() = default;
  TrajectoryEndMark(const TrajectoryEndMark&) = default;

  void Inject(engine::Injector& in) override;
  // Shows or hides the mark and lays it over the impact point (every frame, after the camera moved).
  void Place();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override { Place(); }

 private:
  engine::Ref<Trajectory> _trajectory;
  engine::Ref<engine::Image> _image;
};
