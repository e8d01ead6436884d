// The layer collision matrix and ignored collider pairs.

#include "PhysicsTestSupport.h"

#include "engine/physics/Collision.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Counts how often a trigger contact began on its object. The count never goes down, so it records
// past contacts, not whether one still lasts.
class Triggers : public Component, public TriggerHandler {
 public:
  int begins = 0;
  void OnTriggerBegin(Collider&) override { ++begins; }
};

class LayerCollisionTest : public PhysicsTest {
 protected:
  // A 1 m ball over the ground, on `layer`; with `twoParts` a body of two child balls instead.
  Rigidbody& Drop(const std::string& name, float x, int layer, int secondLayer = -1) {
    // A negative secondLayer means one ball that carries the body itself; otherwise the body sits
    // on a root without a shape of its own.
    if (secondLayer < 0) {
      auto& ball = Ball(name, {x, 2, 0}, 0.5f);
      ball.GetSceneObject().SetLayer(layer);
      return Body(ball);
    }
    SceneObject& root = Make(name);
    root.GetTransform().SetPosition({x, 2, 0});
    // Centres 1.2 m apart leave 0.2 m between the two balls. Each child keeps its own layer, so
    // one part can meet the ground while the other ignores it.
    Ball(name + "A", {x - 0.6f, 2, 0}, 0.5f, &root.GetTransform()).GetSceneObject().SetLayer(layer);
    Ball(name + "B", {x + 0.6f, 2, 0}, 0.5f, &root.GetTransform()).GetSceneObject().SetLayer(secondLayer);
    return root.AddComponent<Rigidbody>();
  }
  BoxCollider& Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  // The ground's top is at y = 0 and a resting ball's centre at 0.5, so a centre below -3 has gone
  // right through, not just sunk in a little.
  static bool Fell(const Rigidbody& b) { return b.GetTransform().Position().y < -3.0f; }
};

TEST_F(LayerCollisionTest, LayersThatDoNotCollidePassThroughEachOther) {
  Ground();
  World().IgnoreLayerCollision(8, 0);
  EXPECT_TRUE(World().GetIgnoreLayerCollision(0, 8)) << "the matrix is symmetric";
  EXPECT_FALSE(World().GetIgnoreLayerCollision(9, 0));
  struct Case {
    const char* name;
    int layer, second;
    bool falls;
  };
  const Case cases[] = {
      {"a ball on the ignored layer", 8, -1, true},
      {"a ball on another layer", 9, -1, false},
      {"a body of two parts, both on the ignored layer", 8, 8, true},
      {"a body of two parts, one on a colliding layer", 8, 9, false},
  };
  std::vector<Rigidbody*> bodies;
  float x = -40;
  // x grows before each drop, so the bodies start at -30, -20, -10 and 0, too far apart to touch
  // each other.
  for (const Case& c : cases) bodies.push_back(&Drop(c.name, x += 10, c.layer, c.second));
  Steps(100);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Fell(*bodies[i]), cases[i].falls) << cases[i].name;

  // Changing the matrix takes effect on bodies already resting.
  World().IgnoreLayerCollision(9, 0);
  // bodies[1], on layer 9, has had 100 steps to settle, so it falls only if the change also
  // reaches a contact that already exists.
  Steps(100);
  EXPECT_TRUE(Fell(*bodies[1]));
  World().IgnoreLayerCollision(8, 0, false);
  World().IgnoreLayerCollision(9, 0, false);
  Rigidbody& again = Drop("Again", 30, 8);
  Steps(100);
  EXPECT_FALSE(Fell(again));

  // Queries go by their own mask.
  RaycastHit hit;
  // At z = 5 the ray passes clear of the balls, which were dropped at z = 0.
  ASSERT_TRUE(World().Raycast({5, 10, 5}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->Name(), "Ground");
}

TEST_F(LayerCollisionTest, TriggerPiecesOnALayerThatIgnoresItselfDoNotHearEachOther) {
  World().IgnoreLayerCollision(7, 7);
  std::vector<Triggers*> logs;
  for (int i = 0; i < 3; ++i) {
    // Boxes 1 m wide placed 0.9 m apart share 0.1 m with each neighbour, so without the ignored
    // layer pair they would start out in contact.
    auto& piece = Box("Piece", {static_cast<float>(i) * 0.9f, 0, 10}, {1, 1, 1}, 7);  // overlapping
    piece.SetIsTrigger(true);
    Body(piece).SetIsKinematic(true);
    logs.push_back(&piece.GetSceneObject().AddComponent<Triggers>());
  }
  Steps(5);
  for (Triggers* t : logs) EXPECT_EQ(t->begins, 0);
  // A shell on the default layer still sets them off, swept through a thin one too.
  auto& shell = Body(Ball("Shell", {0, 0, 0}, 0.15f));
  shell.SetUseGravity(false);
  // With mass 1 the impulse gives 80 m/s towards the pieces at z = 10. The shell spans x -0.15 to
  // 0.15, so it meets the first piece but not the second, which begins at x = 0.4.
  shell.AddForce({0, 0, 80}, ForceMode::Impulse);
  Steps(20);
  EXPECT_EQ(logs[0]->begins, 1);
}

TEST_F(LayerCollisionTest, IgnoredColliderPairsDoNotTouchUntilAllowedAgain) {
  BoxCollider& ground = Ground();
  Rigidbody& ghost = Drop("Ghost", 0, 0);
  Rigidbody& solid = Drop("Solid", 5, 0);
  // The pair is set as (ball, ground) and asked for as (ground, ball), so the order must not
  // matter.
  World().IgnoreCollision(*ghost.GetComponent<Collider>(), ground);
  EXPECT_TRUE(World().GetIgnoreCollision(ground, *ghost.GetComponent<Collider>()));
  EXPECT_FALSE(World().GetIgnoreCollision(ground, *solid.GetComponent<Collider>()));
  Steps(100);
  EXPECT_TRUE(Fell(ghost));
  EXPECT_FALSE(Fell(solid));

  // Ignored while the ball rests on the ground: it falls; allowed again, it lands.
  World().IgnoreCollision(*solid.GetComponent<Collider>(), ground);
  Steps(100);
  EXPECT_TRUE(Fell(solid));
  World().IgnoreCollision(*solid.GetComponent<Collider>(), ground, false);
  EXPECT_FALSE(World().GetIgnoreCollision(ground, *solid.GetComponent<Collider>()));
  // By now the ball is far below the ground. It is put back above it with its speed cleared, or it
  // would arrive with all the speed gathered while falling.
  solid.GetTransform().SetPosition({5, 2, 0});
  solid.SetVelocity({0, 0, 0});
  Steps(100);
  EXPECT_FALSE(Fell(solid));
}

}  // namespace
