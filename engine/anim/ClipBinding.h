#pragma once
// Poses a hierarchy from a clip: finds each curve's object (by path from the root, once) and
// writes its value. A curve whose object or coloured component is missing is skipped, with
// one warning in the log. Dynamic bodies in the posed hierarchy keep their simulated pose: the
// simulation owns where they are, whatever the clip does to them or to their parents.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

class ClipBinding {
 public:
  // Poses `root`'s hierarchy with `clip` at `time` seconds (wrapped for a looping clip,
  // held at the end otherwise). Rebinds when the clip or the root changes.
  void Apply(const std::shared_ptr<AnimationClip>& clip, Transform& root, float time);

 private:
  void Bind(const AnimationClip& clip, Transform& root);
  void GatherBodies(SceneObject& o);
  void Hold();

  struct Held {
    Transform* transform;
    Vector3 position;
    Quaternion rotation;
  };
  // Every body under the root, parents first, gathered when the clip is bound (a body added
  // to the hierarchy later is seen from the next clip on); which of them are dynamic and active
  // is asked each time.
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Held> held_;  // reused each time
  const AnimationClip* clip_ = nullptr;
  Ref<Transform> root_;
  std::vector<Ref<Transform>> targets_;
  std::vector<Ref<Component>> colored_;  // the component that is also Colored, for colour curves
};

}  // namespace engine
