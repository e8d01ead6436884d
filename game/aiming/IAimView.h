#pragma once
// What the aiming preview asks of the scene's camera rig: whether the player is aiming (the aim
// view is live and no shell is being followed). The rig's controller implements it and binds
// itself under it; a scene without a rig counts as aiming for the line, and shows the
// crosshair all the same.

class IAimView {
 public:
  virtual ~IAimView() = default;
  virtual bool IsAimMode() const = 0;
};
