#include "engine/ui/ControlKeys.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {

std::optional<Vector2> ControlScreenPlace(const SceneObject& control) {
  if (const auto* rect = control.GetComponent<RectTransform>()) {
    const Rect r = rect->ScreenRect();
    return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  }
  const Camera* camera = Camera::Main();
  if (!camera) return std::nullopt;
  const auto* collider = control.GetComponent<Collider>();
  const Vector3 world = collider && collider->IsActiveAndEnabled() ? collider->Bounds().center
                                                                   : control.GetTransform().Position();
  const Vector3 p = camera->WorldToScreenPoint(world);
  if (p.z <= 0.0f) return std::nullopt;
  return Vector2(p.x, p.y);
}

bool KeysReach(Engine& engine, const SceneObject& control) {
  if (!control.ActiveInHierarchy()) return false;
  const std::optional<Vector2> place = ControlScreenPlace(control);
  if (!place) return false;
  for (const SceneObject* o = UiModule::Of(engine).Events().TargetAt(*place); o; o = o->Parent())
    if (o == &control) return true;
  return false;
}

}  // namespace engine
