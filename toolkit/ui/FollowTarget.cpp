/*
 * Each call to Follow resolves the target, turns its position into screen coordinates, adds the
 * scaled offset and moves the element there. Any step that fails returns false before the element
 * is moved.
 */
#include "toolkit/ui/FollowTarget.h"

#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Brassworks::Utilities {

// A set target wins over the path; null means there is neither a target nor an object found yet.
engine::Transform* FollowTarget::Target() const {
  if (target) return target.Get();
  if (targetPath.empty()) return nullptr;
  engine::Scene* scene = GetSceneObject().GetScene();
  engine::SceneObject* o = scene ? scene->Find(targetPath) : nullptr;
  return o ? &o->GetTransform() : nullptr;
}

bool FollowTarget::Follow() {
  engine::Transform* t = Target();
  if (!t) return false;
  if (!target) target = t;  // found by path: keep it
  engine::Vector3 p = t->Position();
  // Interface elements skip the projection, as their position is used as screen coordinates
  // directly.
  if (!t->GetSceneObject().GetComponent<engine::RectTransform>()) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    p = camera->WorldToScreenPoint(p);
    if (p.z <= 0.0f) return false;  // behind the camera
  }
  const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
  // The offset is in canvas units: 10 units at a scale of 1.5 move the element 15 pixels.
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  engine::Transform& own = GetTransform();
  // The element keeps its own z; the target's depth is not taken over.
  own.SetPosition({p.x + offset.x * scale, p.y + offset.y * scale, own.Position().z});
  return true;
}

SALVO_COMPONENT(FollowTarget) {
  t.Field("target", &FollowTarget::target);
  t.Field("targetPath", &FollowTarget::targetPath);
  t.Field("offset", &FollowTarget::offset);
}

}  // namespace Brassworks::Utilities
