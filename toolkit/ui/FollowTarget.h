#pragma once
// Pins an interface element to something else on the screen, every frame: to another
// interface element (its pivot) or to a 3D object (its position seen by the main camera),
// moved by `offset` canvas units. Hints, readouts and markers that belong beside a control laid
// over a 3D model (a steering wheel, a 3D button) stay with it on every screen shape, where
// fixed anchors would only fit the screen they were laid out on.
//
// The target is `target`, or else the object at `targetPath` in the scene ("Level
// Canvas/RotationWheel"), looked up until it is found (for an object in another prefab). Until
// there is a target, and while a 3D target is behind the camera, the element stays where it is.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <string>

namespace Brassworks::Utilities {

class FollowTarget : public engine::Component {
  SALVO_REFLECT(FollowTarget);

 public:
  // Places the element now; true when it was placed.
  bool Follow();
  engine::Transform* Target() const;
  // Editor data set from code.
  void SetTarget(engine::Transform* t) { target = t; }
  void SetTargetPath(std::string path) { targetPath = std::move(path); }
  void SetOffset(const engine::Vector2& v) { offset = v; }

 protected:
  void OnAfterFrame() override { Follow(); }

 private:
  engine::Ref<engine::Transform> target;
  std::string targetPath;
  engine::Vector2 offset{0.0f};
};

}  // namespace Brassworks::Utilities
