/*
 * Finds the other collider's object; `collider` must not be null.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

SceneObject& Collision::GetSceneObject() const { return collider->GetSceneObject(); }

}  // namespace engine
