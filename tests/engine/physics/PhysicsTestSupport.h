/*
 * Puts named boxes, balls and bodies into a live engine scene and advances the simulation by a set
 * number of fixed steps. A test makes colliders first, gives some of them a Rigidbody, runs the
 * steps and then reads transforms or asks the world. The returned references point to components
 * that belong to their scene objects.
 */
#pragma once
// Small builders for physics tests.

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

namespace physics_test {

class PhysicsTest : public testing_support::EngineTest {
 protected:
  engine::PhysicsWorld& World() { return engine->GetModule<engine::PhysicsWorld>(); }
  // One fixed step through the frame loop: frames of exactly one step each.
  void Steps(int n) {
    engine->UseFixedFrameTime(engine->GetTime().fixedDeltaTime);
    engine->RunFrames(n);
  }
  engine::BoxCollider& Box(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                           int layer = 0, engine::Transform* parent = nullptr) {
    engine::SceneObject& o = Make(name, parent);
    o.SetLayer(layer);
    // Set after parenting and in world space, so a box at {2, 10, 0} under a root at {0, 10, 0}
    // stays at y = 10.
    o.GetTransform().SetPosition(pos);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    return c;
  }
  engine::SphereCollider& Ball(const std::string& name, const engine::Vector3& pos, float radius,
                               engine::Transform* parent = nullptr) {
    engine::SceneObject& o = Make(name, parent);
    o.GetTransform().SetPosition(pos);
    auto& c = o.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    return c;
  }
  engine::Rigidbody& Body(engine::Component& c, float mass = 1.0f) {
    auto& b = c.GetSceneObject().AddComponent<engine::Rigidbody>();
    b.SetMass(mass);
    return b;
  }
};

}  // namespace physics_test
