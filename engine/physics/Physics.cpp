#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"

namespace engine {

PhysicsWorld& Physics::World() { return Engine::Current().GetModule<PhysicsWorld>(); }

}  // namespace engine
