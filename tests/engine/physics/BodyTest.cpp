#include "PhysicsTestSupport.h"

#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Impulse and VelocityChange show in the velocity at once, while Force and Acceleration wait for
// the next step and are scaled by its length. Only Impulse and Force divide by mass: at mass 4, an
// impulse of 20 gives 5 m/s, a force of 20 gives 20 / 4 * 0.02 = 0.1 m/s.
TEST_F(PhysicsTest, AnImpulseChangesVelocityByImpulseOverMassAtOnce) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedNow;    // velocity right after the call
    float expectedAfter;  // after one step of 0.02 s without gravity
  };
  const Case cases[] = {
      {ForceMode::Impulse, 1.0f, 20.0f, 20.0f},
      {ForceMode::Impulse, 4.0f, 5.0f, 5.0f},
      {ForceMode::VelocityChange, 4.0f, 20.0f, 20.0f},
      {ForceMode::Force, 4.0f, 0.0f, 20.0f / 4.0f * 0.02f},
      {ForceMode::Acceleration, 4.0f, 0.0f, 20.0f * 0.02f},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    std::string name = "B";
    name += std::to_string(i);
    // The balls stand 10 m apart with a radius of 0.5, so earlier cases, which stay in the world,
    // cannot touch later ones.
    auto& body = Body(Ball(name, {10.0f * static_cast<float>(i), 0, 0}, 0.5f), c.mass);
    ++i;
    body.SetUseGravity(false);
    body.AddForce({20, 0, 0}, c.mode);
    EXPECT_NEAR(body.Velocity().x, c.expectedNow, 1e-4f);
    const float x0 = body.GetTransform().Position().x;
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedAfter, 1e-4f);
    // The step updates velocity before position, so the new speed already counts in the same step:
    // 0.1 m/s moves the ball 0.002 m.
    EXPECT_NEAR(body.GetTransform().Position().x - x0, c.expectedAfter * 0.02f, 1e-4f);
    // A force acts over one step only.
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedAfter, 1e-4f);
  }
}

TEST_F(PhysicsTest, GravityPullsBodiesThatUseItAndCanBeChanged) {
  EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
  auto& falling = Body(Ball("Falling", {0, 10, 0}, 0.5f));
  auto& floating = Body(Ball("Floating", {5, 10, 0}, 0.5f));
  floating.SetUseGravity(false);
  Steps(50);  // one second
  EXPECT_NEAR(falling.Velocity().y, -9.81f, 0.01f);
  // Stepping falls slightly further than the exact formula: 9.81 * 0.02² * (1 + 2 + ... + 50) is
  // about 5.00 m against 4.905 m, which the tolerance has to cover.
  EXPECT_NEAR(falling.GetTransform().Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(floating.GetTransform().Position().y, 10.0f);
  Physics::SetGravity({0, 0, 0});
  // Turned on while gravity is zero, so this body is still at rest when the sideways gravity
  // starts and 50 steps at 2 m/s² bring it to 2 m/s.
  floating.SetUseGravity(true);
  const Vector3 v = falling.Velocity();
  Steps(10);
  EXPECT_NEAR(falling.Velocity().y, v.y, 1e-3f);
  Physics::SetGravity({2, 0, 0});
  Steps(50);
  EXPECT_NEAR(floating.Velocity().x, 2.0f, 0.01f);
}

TEST_F(PhysicsTest, ABodySwitchedFromKinematicTriggerToDynamicSolidFallsAndLands) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto& piece = Box("Piece", {0, 3, 0}, {1, 1, 1}, 7);
  piece.SetIsTrigger(true);
  auto& body = Body(piece, 5.0f);
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  body.SetConstraints(FreezeAll);
  Steps(25);
  EXPECT_FLOAT_EQ(piece.GetTransform().Position().y, 3.0f);
  // What a blast does to the piece, all in one go.
  piece.SetIsTrigger(false);
  body.SetConstraints(ConstraintsNone);
  body.SetUseGravity(true);
  body.SetIsKinematic(false);
  Steps(10);
  // Ten steps of free fall drop it about 0.22 m, from 3 to roughly 2.78.
  EXPECT_LT(piece.GetTransform().Position().y, 2.9f);
  EXPECT_LT(body.Velocity().y, -1.0f);
  Steps(150);
  EXPECT_NEAR(piece.GetTransform().Position().y, 0.5f, 0.05f);  // rests on the ground, solid now
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
  auto& body = Body(Ball("B", {0, 5, 0}, 0.5f));
  // Gravity stays on and the push below also has a y part, so the frozen axis must cancel both; x
  // stays free and covers 3 m/s * 0.4 s = 1.2 m.
  body.SetConstraints(FreezePositionY | FreezeRotation);
  body.AddForce({3, 3, 0}, ForceMode::VelocityChange);
  body.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
  Steps(20);
  EXPECT_FLOAT_EQ(body.GetTransform().Position().y, 5.0f);
  EXPECT_NEAR(body.GetTransform().Position().x, 3.0f * 0.4f, 1e-3f);
  EXPECT_EQ(body.AngularVelocity(), Vector3(0.0f));
  body.SetConstraints(ConstraintsNone);
  Steps(5);
  EXPECT_LT(body.GetTransform().Position().y, 5.0f);
}

TEST_F(PhysicsTest, DragSlowsTheBodyByTheDocumentedFactor) {
  auto& body = Body(Ball("B", {0, 0, 0}, 0.5f));
  body.SetUseGravity(false);
  body.SetDrag(2.0f);
  body.SetVelocity({10, 0, 0});
  Steps(1);
  // Drag divides the speed, 10 / 1.04 = 9.615; multiplying by 1 - 0.04 would give 9.6 and fail
  // this tolerance.
  EXPECT_NEAR(body.Velocity().x, 10.0f / (1.0f + 2.0f * 0.02f), 1e-3f);
}

TEST_F(PhysicsTest, ATransformSetFromOutsideMovesTheBodyAndKinematicBodiesFollowTheirTransform) {
  auto& dyn = Body(Ball("Dynamic", {0, 5, 0}, 0.5f));
  auto& kin = Body(Box("Kinematic", {0, 0, 0}, {1, 1, 1}));
  kin.SetIsKinematic(true);
  Steps(5);
  dyn.GetTransform().SetPosition({20, 5, 0});
  kin.GetTransform().SetPosition({-20, 0, 0});
  Steps(1);
  EXPECT_NEAR(dyn.GetTransform().Position().x, 20.0f, 1e-4f);
  EXPECT_NEAR(dyn.Position().x, 20.0f, 1e-4f);
  RaycastHit hit;
  // The ray goes down at x = -20, so it can hit the box only if the collider followed the
  // transform.
  ASSERT_TRUE(Physics::Raycast({-20, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(&hit.collider->GetSceneObject(), &kin.GetSceneObject());
}

TEST_F(PhysicsTest, ExplosionForceFallsOffLinearlyWithTheDistanceToTheColliders) {
  // A 1 m ball whose near surface lies at distance d from the blast; force 100 over one step.
  struct Case {
    const char* name;
    float d;
    float radius;
    float expected;  // speed gained over one step (mass 1, dt 0.02)
  };
  // The share of the force is 1 - d / radius: at 5 m of 10 it is 50, or 1 m/s after one step.
  // Radius 0 means no falloff, so 40 m away still gets all of it.
  const Case cases[] = {
      {"at the centre", 0.0f, 10.0f, 100 * 0.02f},  {"half the radius", 5.0f, 10.0f, 50 * 0.02f},
      {"at the edge", 10.0f, 10.0f, 0.0f},          {"outside", 12.0f, 10.0f, 0.0f},
      {"radius 0, far away", 40.0f, 0.0f, 100 * 0.02f},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float z = 100.0f * static_cast<float>(i++);
    // The centre is placed one ball radius beyond d, because the falloff is measured to the
    // surface and not to the centre.
    auto& body = Body(Ball(c.name, {0.5f + c.d, 0, z}, 0.5f));
    body.SetUseGravity(false);
    body.AddExplosionForce(100, {0, 0, z}, c.radius);
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, c.expected, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-5f);
  }
}

TEST_F(PhysicsTest, TheUpwardModifierLowersTheApparentCentre) {
  auto& body = Body(Ball("B", {3.5f, 0, 0}, 0.5f));
  body.SetUseGravity(false);
  // The modifier moves the apparent blast point to (0, -3.5, 0), so the push runs along (3.5, 3.5,
  // 0) and splits evenly into x and y, about 70.7 each. An impulse can be read back without a
  // step.
  body.AddExplosionForce(100, {0, 0, 0}, 0.0f, 3.5f, ForceMode::Impulse);
  const Vector3 v = body.Velocity();
  EXPECT_NEAR(v.x, 100.0f / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(v.y, 100.0f / std::sqrt(2.0f), 1e-3f);
}

// A scene of its own engine, stepped 0.02 s a frame, on a 30 m square of ground.
Scene& OnGround(Engine& e, const std::string& name) {
  e.UseFixedFrameTime(0.02f);
  Scene& s = e.CreateScene(name);
  auto& ground = s.CreateObject("Ground").AddComponent<BoxCollider>();
  ground.SetSize({30, 1, 30});
  ground.GetTransform().SetPosition({0, -0.5f, 0});
  return s;
}

std::vector<Vector3> RunPile() {
  Engine e;
  Scene& s = OnGround(e, "Pile");
  std::vector<Transform*> boxes;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = s.CreateObject("Box");
    o.GetTransform().SetPosition({0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
    o.GetTransform().SetEulerAngles({0, 7.0f * static_cast<float>(i), 0});
    o.AddComponent<BoxCollider>();
    o.AddComponent<Rigidbody>();
    boxes.push_back(&o.GetTransform());
  }
  e.RunFrames(200);
  std::vector<Vector3> out;
  for (Transform* t : boxes) out.push_back(t->Position());
  return out;
}

TEST(PhysicsDeterminism, TheSameSceneSteppedTwiceGivesTheSamePositions) {
  const auto a = RunPile();
  const auto b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  bool moved = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], b[i]) << "box " << i;
    // Repeats the start height set in RunPile, so the two formulas must change together. Without
    // this check, two piles that never moved would also pass as equal.
    moved = moved || std::abs(a[i].y - (0.6f + 1.1f * static_cast<float>(i))) > 1.0f;
  }
  EXPECT_TRUE(moved);  // the pile really fell
}

// A block of held pieces (kinematic triggers side by side) with loose balls lying on it and a
// few of its pieces freed earlier; then in one go the rest are freed and some loose ones held
// again, all in one flush or each body on its own flush. Bullet must end up with the same
// pairs in the same order, and the same steps after.
struct Handover {
  std::vector<std::pair<int, int>> pairs;  // Bullet's pair array, by collider serial
  std::vector<Vector3> positions;          // after the steps that follow
};

Handover HandOver(bool oneByOne) {
  Engine e;
  Scene& s = OnGround(e, "Handover");
  std::vector<Rigidbody*> pieces, balls;
  std::vector<Transform*> all;
  for (int y = 0; y < 4; ++y)
    for (int z = 0; z < 6; ++z)
      for (int x = 0; x < 6; ++x) {
        SceneObject& o = s.CreateObject("Piece");
        o.GetTransform().SetPosition({0.8f * static_cast<float>(x), 0.4f + 0.8f * static_cast<float>(y), 0.8f * static_cast<float>(z)});
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize({0.8f, 0.8f, 0.8f});
        c.SetIsTrigger(true);
        auto& b = o.AddComponent<Rigidbody>();
        b.SetIsKinematic(true);
        b.SetUseGravity(false);
        pieces.push_back(&b);
        all.push_back(&o.GetTransform());
      }
  for (int i = 0; i < 12; ++i) {
    SceneObject& o = s.CreateObject("Ball");
    o.GetTransform().SetPosition({0.4f + 0.35f * static_cast<float>(i % 12), 3.6f, 0.5f + 0.3f * static_cast<float>(i % 5)});
    o.AddComponent<SphereCollider>().SetRadius(0.3f);
    balls.push_back(&o.AddComponent<Rigidbody>());
    all.push_back(&o.GetTransform());
  }
  const auto free = [](Rigidbody& b) {
    b.GetComponent<Collider>()->SetIsTrigger(false);
    b.SetUseGravity(true);
    b.SetIsKinematic(false);
  };
  for (std::size_t i = 0; i < pieces.size(); i += 7) free(*pieces[i]);
  e.RunFrames(30);
  auto& world = e.GetModule<PhysicsWorld>();
  std::vector<Rigidbody*> changed;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (i % 7 && pieces[i]->IsKinematic()) changed.push_back(pieces[i]);
  for (std::size_t i = 0; i < balls.size(); i += 3) changed.push_back(balls[i]);
  for (std::size_t i = 0; i < pieces.size(); i += 14) changed.push_back(pieces[i]);
  for (Rigidbody* b : changed) {
    if (b->IsKinematic()) free(*b);
    else b->SetIsKinematic(true);
    if (oneByOne) world.Flush();
  }
  world.Flush();
  Handover out;
  btOverlappingPairCache* cache = world.BulletWorld().getBroadphase()->getOverlappingPairCache();
  const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    out.pairs.emplace_back(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserIndex2(),
                           static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserIndex2());
  e.RunFrames(60);
  for (Transform* t : all) out.positions.push_back(t->Position());
  return out;
}

// A crowd of bodies entering at once beside bodies and static colliders already simulated
// (the statics settled into Bullet's tree of still objects): the pairs Bullet holds afterwards,
// and again after half of the newcomers are gone, must be the ones it holds when each body
// enters on its own flush.
std::vector<std::pair<int, int>> SortedPairs(PhysicsWorld& world) {
  const btBroadphasePairArray& pairs = world.BulletWorld().getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < pairs.size(); ++i) {
    int a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserIndex2();
    int b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserIndex2();
    out.emplace_back(std::min(a, b), std::max(a, b));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::pair<std::vector<std::pair<int, int>>, std::vector<std::pair<int, int>>> Crowd(bool oneByOne) {
  Engine e;
  e.UseFixedFrameTime(0.02f);
  Scene& s = e.CreateScene("Crowd");
  auto& world = e.GetModule<PhysicsWorld>();
  for (int i = 0; i < 4; ++i) {
    auto& wall = s.CreateObject("Wall").AddComponent<BoxCollider>();
    wall.SetSize({1, 4, 12});
    wall.GetTransform().SetPosition({-1.0f + 3.0f * static_cast<float>(i), 2, 0});
  }
  for (int i = 0; i < 6; ++i) {
    SceneObject& o = s.CreateObject("Early");
    o.GetTransform().SetPosition({0.5f + 1.3f * static_cast<float>(i), 1.0f, 1.0f});
    o.AddComponent<SphereCollider>().SetRadius(0.6f);
    o.AddComponent<Rigidbody>().SetUseGravity(false);
  }
  e.RunFrames(5);
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 120; ++i) {
    SceneObject& o = s.CreateObject("Crowd");
    o.GetTransform().SetPosition({-1.5f + 0.55f * static_cast<float>(i % 20), 0.5f + 0.7f * static_cast<float>(i / 40),
                                  -2.0f + 0.9f * static_cast<float>((i / 20) % 2) + 0.13f * static_cast<float>(i % 7)});
    o.AddComponent<BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
    auto& b = o.AddComponent<Rigidbody>();
    b.SetUseGravity(false);
    if (i % 5 == 0) {  // some held ones, which meet only what moves
      b.SetIsKinematic(true);
      o.GetComponent<Collider>()->SetIsTrigger(true);
    }
    crowd.push_back(&o);
    if (oneByOne) world.Flush();
  }
  world.Flush();
  auto entered = SortedPairs(world);
  for (std::size_t i = 0; i < crowd.size(); i += 2) e.DestroyImmediate(*crowd[i]);
  world.Flush();
  return {entered, SortedPairs(world)};
}

TEST(PhysicsDeterminism, ACrowdEnteringInOneFlushPairsAsItWouldOneByOne) {
  const auto together = Crowd(false);
  const auto alone = Crowd(true);
  EXPECT_GT(together.first.size(), 150u);
  EXPECT_EQ(together.first, alone.first);
  EXPECT_EQ(together.second, alone.second);
}

TEST(PhysicsDeterminism, BodiesHandedToBulletInOneFlushMeetItAsOneByOne) {
  const Handover together = HandOver(false);
  const Handover alone = HandOver(true);
  EXPECT_GT(together.pairs.size(), 100u);  // the freed pieces and the balls touch many others
  EXPECT_EQ(together.pairs, alone.pairs);
  ASSERT_EQ(together.positions.size(), alone.positions.size());
  for (std::size_t i = 0; i < together.positions.size(); ++i) EXPECT_EQ(together.positions[i], alone.positions[i]) << i;
}

}  // namespace

namespace {

TEST_F(PhysicsTest, CopiesOfATemplateCarryTheirOwnBodiesCollidersAndJoints) {
  auto tmpl = SceneObject::CreateDetached("Shell");
  auto& body = tmpl->AddComponent<Rigidbody>();
  body.SetMass(2.0f);
  body.SetDrag(0.5f);
  tmpl->AddComponent<SphereCollider>().SetRadius(0.2f);
  auto tail = SceneObject::CreateDetached("Tail");
  tail->GetTransform().SetLocalPosition({0, 0, -0.5f});
  tail->AddComponent<Rigidbody>();
  tail->AddComponent<SphereCollider>().SetRadius(0.1f);
  tail->AddComponent<FixedJoint>().SetConnectedBody(&body);
  // The template lives under an inactive holder, so it is never simulated itself.
  SceneObject& holder = Make("Holder");
  // The shell is adopted first because the tail needs its transform as parent.
  SceneObject& live = scene->Adopt(std::move(tmpl), &holder.GetTransform());
  scene->Adopt(std::move(tail), &live.GetTransform());
  holder.SetActive(false);
  SceneObject& a = engine->Copy(live, {.position = Vector3(0, 10, 0)});
  SceneObject& b = engine->Copy(live, {.position = Vector3(5, 10, 0)});
  Steps(25);
  for (SceneObject* o : {&a, &b}) {
    auto* rb = o->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->Mass(), 2.0f);
    EXPECT_EQ(rb->Drag(), 0.5f);
    EXPECT_LT(o->GetTransform().Position().y, 9.0f);
    auto* joint = o->Child(0)->GetComponent<FixedJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->ConnectedBody(), rb);  // re-pointed into the copy
    EXPECT_TRUE(joint->IsActive());
    // The tail has its own body and, unlike the shell, no drag set, so it is the joint that keeps
    // the 0.5 m offset during the fall.
    EXPECT_NEAR(glm::length(o->Child(0)->GetTransform().Position() - o->GetTransform().Position()), 0.5f, 0.02f);
  }
  EXPECT_NEAR(a.GetTransform().Position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(b.GetTransform().Position().x, 5.0f, 1e-3f);
  // Two copies with a shell body and a tail body each.
  EXPECT_EQ(World().BodyCount(), 4u);  // the inactive template has none in the world
}

}  // namespace
