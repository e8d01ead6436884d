#include "PhysicsTestSupport.h"

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

#include <functional>

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Records every contact begin it hears about.
class Recorder : public Component, public CollisionHandler, public TriggerHandler {
 public:
  struct Entry {
    bool trigger;
    std::string other;
    std::uint64_t step;
    Collision collision;
  };
  std::vector<Entry> entries;
  std::function<void(Recorder&, const Collision*, Collider&)> onBegin;
  void OnCollisionBegin(const Collision& c) override {
    entries.push_back({false, c.collider->Name(), Time::PhysicsStepCount(), c});
    if (onBegin) onBegin(*this, &c, *c.collider);
  }
  void OnTriggerBegin(Collider& other) override {
    entries.push_back({true, other.Name(), Time::PhysicsStepCount(), {}});
    if (onBegin) onBegin(*this, nullptr, other);
  }
  int Count(bool trigger, const std::string& other) const {
    int n = 0;
    for (auto& e : entries) n += e.trigger == trigger && e.other == other;
    return n;
  }
};

class ContactTest : public PhysicsTest {
 protected:
  // A 0.3 m shell of mass 1 flying along +z at `speed`.
  Rigidbody& Shell(const Vector3& pos, float speed) {
    auto& body = Body(Ball("Shell", pos, 0.15f));
    body.SetUseGravity(false);
    body.AddForce({0, 0, speed}, ForceMode::Impulse);
    return body;
  }
};

TEST_F(ContactTest, AFastShellHittingAKinematicTriggerPieceRaisesTriggerBeginOnce) {
  // The piece is 0.25 m thick; at 80 m/s the shell moves 1.6 m per step.
  auto& piece = Box("Piece", {0, 0, 10}, {2, 2, 0.25f}, 7);
  piece.SetIsTrigger(true);
  Body(piece).SetIsKinematic(true);
  auto& pieceLog = piece.GetSceneObject().AddComponent<Recorder>();
  auto& shell = Shell({0, 0, 0.0f}, 80);  // steps end at z = 9.6 and 11.2, either side of the piece
  auto& shellLog = shell.GetSceneObject().AddComponent<Recorder>();
  Steps(20);
  EXPECT_GT(shell.GetTransform().Position().z, 20.0f);  // a trigger does not stop it
  EXPECT_EQ(shellLog.Count(true, "Piece"), 1);
  EXPECT_EQ(pieceLog.Count(true, "Shell"), 1);
  EXPECT_EQ(shellLog.entries.size(), 1u);
}

TEST_F(ContactTest, AFastShellDoesNotPassThroughAThinSolidPiece) {
  for (bool dynamicPiece : {false, true}) {
    SCOPED_TRACE(dynamicPiece ? "dynamic piece" : "static piece");
    const float x = dynamicPiece ? 50.0f : 0.0f;
    auto& piece = Box(dynamicPiece ? "Loose" : "Wall", {x, 0, 10}, {2, 2, 0.25f});
    if (dynamicPiece) Body(piece, 50.0f).SetUseGravity(false);
    auto& shell = Shell({x, 0, 0.0f}, 80);
    auto& log = shell.GetSceneObject().AddComponent<Recorder>();
    Steps(15);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_FALSE(log.entries[0].trigger);
    EXPECT_EQ(log.entries[0].other, piece.Name());
    EXPECT_LT(shell.GetTransform().Position().z, piece.GetTransform().Position().z);
    engine->DestroyImmediate(shell.GetSceneObject());
    engine->DestroyImmediate(piece.GetSceneObject());
  }
}

TEST_F(ContactTest, TwoContactsInOneStepAreTwoCallsTellingTheCollidersApart) {
  Box("Left", {-1, 0, 0}, {1, 1, 1});
  Box("Right", {1, 0, 0}, {1, 1, 1});
  // A flat plank falling onto both blocks at once.
  auto& plank = Box("Plank", {0, 1.2f, 0}, {3.5f, 0.2f, 1});
  Body(plank);
  auto& log = plank.GetSceneObject().AddComponent<Recorder>();
  Steps(40);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].step, log.entries[1].step);
  EXPECT_EQ(log.entries[0].other, "Left");
  EXPECT_EQ(log.entries[1].other, "Right");
  for (const auto& e : log.entries) {
    const Collision& c = e.collision;
    EXPECT_EQ(c.thisCollider, &plank);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the block toward the plank
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(c.relativeVelocity.y, 1.0f);  // the block comes up at the falling plank
    EXPECT_GT(c.impulse.y, 0.0f);
  }
}

TEST_F(ContactTest, AHandlerThatDestroysTheOtherSideDropsTheBeginsLeftForIt) {
  Box("Left", {-1, 0, 0}, {1, 1, 1});
  auto& right = Box("Right", {1, 0, 0}, {1, 1, 1});
  int rightCalls = 0;
  right.GetSceneObject().AddComponent<Recorder>().onBegin = [&](Recorder&, const Collision*, Collider&) { ++rightCalls; };
  auto& plank = Box("Plank", {0, 1.2f, 0}, {3.5f, 0.2f, 1});
  Body(plank);
  auto& log = plank.GetSceneObject().AddComponent<Recorder>();
  Ref<SceneObject> rightObject(&right.GetSceneObject());
  log.onBegin = [&](Recorder&, const Collision*, Collider& other) {
    if (other.Name() == "Left" && rightObject) engine->DestroyImmediate(*rightObject);
  };
  Steps(100);
  EXPECT_FALSE(rightObject);
  EXPECT_EQ(rightCalls, 0);
  ASSERT_GE(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].other, "Left");
  EXPECT_EQ(log.Count(false, "Right"), 0);
  EXPECT_LT(plank.GetTransform().Position().y, -1.0f);  // the right block is gone: the plank tips off
}

TEST_F(ContactTest, APairRestingInContactBeginsOnceAndBothSidesHearIt) {
  auto& ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto& groundLog = ground.GetSceneObject().AddComponent<Recorder>();
  // The collider sits on a child; its body and handler on the parent.
  SceneObject& crate = Make("Crate");
  crate.GetTransform().SetPosition({0, 1, 0});
  crate.AddComponent<Rigidbody>();
  auto& crateLog = crate.AddComponent<Recorder>();
  auto& inner = Box("Inner", {0, 1, 0}, {1, 1, 1}, 0, &crate.GetTransform());
  auto& innerLog = inner.GetSceneObject().AddComponent<Recorder>();
  Steps(150);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_EQ(crateLog.Count(false, "Ground"), 1);
  EXPECT_EQ(innerLog.Count(false, "Ground"), 1);
  ASSERT_EQ(groundLog.Count(false, "Inner"), 1);
  EXPECT_NEAR(groundLog.entries[0].collision.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(groundLog.entries[0].collision.rigidbody, crate.GetComponent<Rigidbody>());
  // Lifted away and dropped again: a second begin.
  crate.GetTransform().SetPosition({0, 3, 0});
  Steps(100);
  EXPECT_EQ(crateLog.Count(false, "Ground"), 2);
}

TEST_F(ContactTest, SolidsWithoutADynamicBodyAndTriggersWithoutAnyBodyRaiseNothing) {
  auto& a = Box("StaticA", {0, 0, 0}, {1, 1, 1});
  Box("StaticB", {0.5f, 0, 0}, {1, 1, 1}).SetIsTrigger(true);
  auto& kin = Box("Kinematic", {0, 0.5f, 0}, {1, 1, 1});
  Body(kin).SetIsKinematic(true);
  auto& logA = a.GetSceneObject().AddComponent<Recorder>();
  auto& logK = kin.GetSceneObject().AddComponent<Recorder>();
  Steps(5);
  EXPECT_TRUE(logA.entries.empty());  // static solid with a static trigger, and with a kinematic solid
  // The kinematic solid does reach the static trigger: one side has a body.
  ASSERT_EQ(logK.entries.size(), 1u);
  EXPECT_TRUE(logK.entries[0].trigger);
  EXPECT_EQ(logK.entries[0].other, "StaticB");
}

TEST_F(ContactTest, AHandlerMayFreeHundredsOfPiecesDisableItsColliderAndDestroyItself) {
  Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
  std::vector<Rigidbody*> pieces;
  for (int i = 0; i < 300; ++i) {
    auto& c = Box("Piece", {static_cast<float>(i % 20) * 1.01f - 10, 4.0f + static_cast<float>(i / 20) * 1.01f, 5}, {1, 1, 1}, 7);
    c.SetIsTrigger(true);
    auto& b = Body(c, 2.0f);
    b.SetIsKinematic(true);
    b.SetUseGravity(false);
    pieces.push_back(&b);
  }
  auto& shell = Shell({0, 8, 0}, 30);
  auto& log = shell.GetSceneObject().AddComponent<Recorder>();
  int found = 0;
  log.onBegin = [&](Recorder& self, const Collision*, Collider&) {
    if (found) return;
    for (Collider* c : Physics::OverlapSphere(self.GetTransform().Position(), 100.0f, LayerMask::Bit(7),
                                              QueryTriggerInteraction::Collide)) {
      c->SetIsTrigger(false);
      Rigidbody* b = c->AttachedRigidbody();
      b->SetConstraints(ConstraintsNone);
      b->SetUseGravity(true);
      b->SetIsKinematic(false);
      b->AddForce({0, 0, 10}, ForceMode::VelocityChange);
      ++found;
    }
    self.GetComponent<Collider>()->SetEnabled(false);
    Destroy(self.GetSceneObject());
  };
  Ref<SceneObject> shellObject(&shell.GetSceneObject());
  Steps(10);
  EXPECT_EQ(found, 300);
  EXPECT_FALSE(shellObject);
  for (Rigidbody* b : pieces) {
    EXPECT_GT(b->Velocity().z, 5.0f);
    EXPECT_FALSE(b->IsKinematic());
  }
  Steps(100);
  // Every piece is solid and loose now: the wall has come down onto the ground.
  int down = 0;
  for (Rigidbody* b : pieces) down += b->GetTransform().Position().y < 2.5f;
  EXPECT_GT(down, 100);
  for (Rigidbody* b : pieces) EXPECT_GT(b->GetTransform().Position().y, 0.3f);  // none fell through
}

}  // namespace

TEST_F(ContactTest, AShellDestroyedByAHandlerLeavesTheSimulationWithinTheFrame) {
  // Two thin trigger pieces 3 m apart; a frame of 0.1 s is five steps, and the shell crosses
  // both within one frame. The first piece destroys the shell when it is hit.
  auto& first = Box("First", {0, 0, 5}, {2, 2, 0.25f});
  auto& second = Box("Second", {0, 0, 8}, {2, 2, 0.25f});
  for (auto* p : {&first, &second}) {
    p->SetIsTrigger(true);
    Body(*p).SetIsKinematic(true);
  }
  auto& firstLog = first.GetSceneObject().AddComponent<Recorder>();
  auto& secondLog = second.GetSceneObject().AddComponent<Recorder>();
  auto& shell = Shell({0, 0, 0}, 80);
  Steps(1);  // the shell's impulse is taken up
  std::size_t bodiesLeft = 0;
  firstLog.onBegin = [&](Recorder&, const Collision*, Collider& other) {
    const std::size_t before = World().BodyCount();
    Destroy(other.GetSceneObject());
    bodiesLeft = before - World().BodyCount();
  };
  Ref<SceneObject> shellObject(&shell.GetSceneObject());
  engine->UseFixedFrameTime(0.1f);
  engine->RunFrames(1);
  EXPECT_EQ(firstLog.Count(true, "Shell"), 1);
  EXPECT_EQ(bodiesLeft, 1u) << "the body leaves the simulation in the call";
  EXPECT_EQ(secondLog.entries.size(), 0u) << "a destroyed shell touches nothing in the frame's later steps";
  EXPECT_FALSE(shellObject);
}

TEST_F(ContactTest, ASweptShellBeginsOnceWithEachPieceWhereverItsStepsEnd) {
  // A shell at 8..140 m/s (0.16..2.8 m a step) into a kinematic piece: steps that end inside a
  // thick trigger, one just past a thin one, slow and fast, a trigger and a solid piece.
  struct Case {
    const char* name;
    float depth, speed, start;  // piece depth along the flight (m), shell speed, start z
    bool trigger;
  };
  const Case cases[] = {
      {"thick trigger, steps end inside it", 10.0f, 80.0f, 0.0f, true},
      {"thick trigger, fastest shell", 10.0f, 140.0f, 0.7f, true},
      {"thick trigger, slow shell", 10.0f, 8.0f, 17.0f, true},
      {"4 m trigger, a step ends on its near face", 4.0f, 100.0f, 6.0f, true},
      {"thin trigger, crossed within one step", 0.25f, 80.0f, 0.0f, true},
      {"thin trigger, a step ends just past it", 0.25f, 80.0f, 1.3f, true},
      {"1 m trigger, medium shell", 1.0f, 40.0f, 0.45f, true},
      {"thick solid piece", 10.0f, 80.0f, 0.0f, false},
      {"thin solid piece, fast shell", 0.25f, 140.0f, 0.7f, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20;  // each case in its own lane
    auto& piece = Box("Piece", {x, 0, 20 + c.depth / 2}, {4, 4, c.depth});
    piece.SetIsTrigger(c.trigger);
    Body(piece).SetIsKinematic(true);
    auto& pieceLog = piece.GetSceneObject().AddComponent<Recorder>();
    auto& shell = Shell({x, 0, c.start}, c.speed);
    auto& shellLog = shell.GetSceneObject().AddComponent<Recorder>();
    Steps(static_cast<int>(40.0f / (c.speed * 0.02f)) + 10);  // well past the piece
    EXPECT_EQ(shellLog.Count(c.trigger, "Piece"), 1);
    EXPECT_EQ(pieceLog.Count(c.trigger, "Shell"), 1);
    EXPECT_EQ(shellLog.entries.size(), 1u);
    engine->DestroyImmediate(shell.GetSceneObject());
    engine->DestroyImmediate(piece.GetSceneObject());
  }
}

// Held bodies (kinematic, standing still) sleep; Bullet then neither moves them nor looks again
// at their pairs with other held objects. What they touch must still be found when either side
// moves, and a held body moved by its transform must still push.
TEST_F(ContactTest, HeldBodiesSleepYetPushAndMeetWhatMovesIntoThem) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto& paddle = Box("Paddle", {-2, 0.5f, 0}, {1, 1, 2});
  Rigidbody& paddleBody = Body(paddle);
  paddleBody.SetIsKinematic(true);
  auto& paddleLog = paddle.GetSceneObject().AddComponent<Recorder>();
  auto& piece = Box("Piece", {6, 0.6f, 0}, {1, 1, 1});  // clear of the ground
  piece.SetIsTrigger(true);
  Rigidbody& pieceBody = Body(piece);
  pieceBody.SetIsKinematic(true);
  auto& pieceLog = piece.GetSceneObject().AddComponent<Recorder>();
  auto& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Body(crate, 1.0f);
  auto& post = Box("Post", {-8, 0.5f, 5}, {0.5f, 1, 0.5f});  // static, moved below
  Steps(50);
  EXPECT_TRUE(paddleBody.IsSleeping());
  EXPECT_TRUE(pieceBody.IsSleeping());
  EXPECT_TRUE(pieceLog.entries.empty());
  const float crateX = crate.GetTransform().Position().x;

  // The paddle slides 4 m along +x by its transform: it shoves the crate ahead of it.
  for (int i = 1; i <= 40; ++i) {
    paddle.GetTransform().SetPosition({-2 + 0.1f * static_cast<float>(i), 0.5f, 0});
    Steps(1);
  }
  EXPECT_GT(crate.GetTransform().Position().x, crateX + 1.5f);
  EXPECT_EQ(paddleLog.Count(false, "Crate"), 1);
  Steps(5);
  EXPECT_TRUE(paddleBody.IsSleeping());
  EXPECT_NEAR(glm::length(paddleBody.Velocity()), 0.0f, 1e-6f);

  // Into the sleeping trigger piece: one begin on each side, and none again while both rest.
  paddle.GetTransform().SetPosition({5.6f, 0.5f, 0});
  Steps(20);
  EXPECT_EQ(pieceLog.Count(true, "Paddle"), 1);
  EXPECT_EQ(paddleLog.Count(true, "Piece"), 1);

  // A static collider moved into the sleeping piece is met too.
  post.GetTransform().SetPosition({6.6f, 0.5f, 0.4f});
  Steps(3);
  EXPECT_EQ(pieceLog.Count(true, "Post"), 1);
  Steps(20);
  EXPECT_EQ(pieceLog.entries.size(), 2u);
}

// Pairs of held objects are tested when either side changes, not stepped by Bullet: they must
// still begin once, end when apart, begin again on meeting again or re-entering, and follow
// the layer matrix.
TEST_F(ContactTest, HeldTriggerPairsBeginOnceAndAgainAfterComingApart) {
  auto held = [&](const std::string& name, float x, int layer = 0) -> BoxCollider& {
    auto& c = Box(name, {x, 5, 0}, {1, 1, 1}, layer);
    c.SetIsTrigger(true);
    Body(c).SetIsKinematic(true);
    return c;
  };
  auto& a = held("A", 0);
  auto& b = held("B", 0.9f);
  Box("Zone", {-0.9f, 5, 0}, {1, 1, 1}).SetIsTrigger(true);  // a static trigger
  held("Apart", 3);
  held("OtherLayer", 0.5f, 9);
  World().IgnoreLayerCollision(9, 0);
  auto& logA = a.GetSceneObject().AddComponent<Recorder>();
  auto& logB = b.GetSceneObject().AddComponent<Recorder>();
  Steps(30);
  EXPECT_EQ(logA.Count(true, "B"), 1);
  EXPECT_EQ(logA.Count(true, "Zone"), 1);
  EXPECT_EQ(logB.Count(true, "A"), 1);
  EXPECT_EQ(logA.entries.size(), 2u);  // not the far piece, not the one on the ignored layer
  EXPECT_EQ(logB.entries.size(), 1u);

  // B nudged while still overlapping: no new begin. Taken away and back: a second one.
  b.GetTransform().SetPosition({0.8f, 5, 0});
  Steps(2);
  EXPECT_EQ(logA.Count(true, "B"), 1);
  b.GetTransform().SetPosition({2.0f, 5, 0});
  Steps(2);
  b.GetTransform().SetPosition({0.9f, 5, 0});
  Steps(2);
  EXPECT_EQ(logA.Count(true, "B"), 2);

  // Leaving the simulation forgets the pair: enabled again in place, it begins a third time.
  b.SetEnabled(false);
  Steps(1);
  b.SetEnabled(true);
  Steps(2);
  EXPECT_EQ(logA.Count(true, "B"), 3);
  EXPECT_EQ(logA.Count(true, "Zone"), 1);

  // Freed (dynamic, solid), B keeps touching A through Bullet: no new begin for the same pair.
  b.SetIsTrigger(false);
  b.GetComponent<Rigidbody>()->SetUseGravity(false);
  b.GetComponent<Rigidbody>()->SetIsKinematic(false);
  Steps(3);
  EXPECT_EQ(logA.Count(true, "B"), 3);
}
