// The state hash sees bodies' motion, not only where things are.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StateHash.h"

#include <gtest/gtest.h>

TEST(StateHash, BodiesWithTheSamePosesAndOtherSpeedsHashDifferently) {
  engine::Engine eng;
  engine::SceneObject& crate = eng.CreateScene("Hash").CreateObject("Crate");
  crate.AddComponent<engine::BoxCollider>();
  auto& body = crate.AddComponent<engine::Rigidbody>();
  eng.GetModule<engine::PhysicsWorld>().Flush();
  const std::uint64_t still = StateHash::Of(eng);
  body.SetVelocity({0, 0, 1});
  EXPECT_NE(StateHash::Text(StateHash::Of(eng)), StateHash::Text(still));
  body.SetVelocity({0, 0, 0});
  body.SetAngularVelocity({0, 1, 0});
  EXPECT_NE(StateHash::Text(StateHash::Of(eng)), StateHash::Text(still));
}
