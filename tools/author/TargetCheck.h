#pragma once
// A content rule the authoring tools hold every target prefab to: an animated target (an
// object whose component is an AnimationDamagable or derives from one) switches off the
// collider on its own object when it dies, so it needs one there; with its colliders only on
// children a dead machine would still be found by later blasts and by the final-shot camera.

#include "engine/assets/FieldJson.h"

#include <string>

namespace author {

// `root` is a prefab's root object as written in files (name, components, children). Throws
// engine::Error naming `prefab` and the object when the rule is broken.
void CheckAnimatedTargets(const engine::Json& root, const std::string& prefab);

}  // namespace author
