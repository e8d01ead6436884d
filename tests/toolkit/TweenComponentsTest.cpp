// Tween components on the engine's tweening package, driven through the frame loop.

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/MoveTween.h"
#include "toolkit/ui/PathTween.h"
#include "toolkit/ui/QuaternionRotationTween.h"
#include "toolkit/ui/RotationTween.h"
#include "toolkit/ui/ScaleTween.h"
#include "toolkit/ui/TransformTween.h"
#include "toolkit/ui/TweenAnimationWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace Brassworks::Tweens;
using Brassworks::UserInterfaceManager::TweenAnimationWindow;

// In these tests the flag of SetValue picks the end it sets, true for the start and false for the
// finish. The flag of Execute picks the direction, true for start to finish.
class TweenTest : public testing_support::EngineTest {
 protected:
  // A linear local move of one second from (0,0,0) to (10,0,0), counting its events.
  MoveTween& Move(SceneObject& o) {
    // The listeners add to the fixture's counters, so two tweens made here in one test are counted
    // together.
    auto& t = o.AddComponent<MoveTween>();
    t.SetDuration(1.0f);
    t.SetValue({0, 0, 0}, true);
    t.SetValue({10, 0, 0}, false);
    t.onStart.AddListener([this] { ++starts; });
    t.onComplete.AddListener([this] { ++completes; });
    return t;
  }
  float X(SceneObject& o) { return o.GetTransform().LocalPosition().x; }
  int starts = 0, completes = 0;
};

TEST_F(TweenTest, StraightRunCompletesAndRaisesItsEvents) {
  SceneObject& o = Make("Mover");
  MoveTween& t = Move(o);
  // Placed away from both ends of the run, so that the jump to 0 inside Execute can be seen.
  o.GetTransform().SetLocalPosition({3, 0, 0});
  t.Execute(true);
  EXPECT_EQ(X(o), 0.0f);  // jumps to the start of the run
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(t.IsCompleted());
  Frames(30);
  // Half of the 60 frames in a second, so about half of 10. The tolerance of 0.2 is a little more
  // than one frame's step of 10 / 60 = 0.17.
  EXPECT_NEAR(X(o), 5.0f, 0.2f);
  // 61 frames in all, one more than the second needs, so that rounding in the summed frame times
  // cannot leave the run just short. Other tests add a spare frame in the same way.
  Frames(31);
  EXPECT_EQ(X(o), 10.0f);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(t.CurrentTween(), nullptr);
}

TEST_F(TweenTest, ACopyMadeDuringARunHasNoRunOfItsOwn) {
  SceneObject& o = Make("Mover");
  MoveTween& t = Move(o);
  t.Execute(true);
  Frames(30);
  ASSERT_FALSE(t.IsCompleted());
  // The copy is taken in the middle of the run, when the original holds a live tween that must not
  // be shared.
  SceneObject& copy = engine->Copy(o);
  auto& c = *copy.GetComponent<MoveTween>();
  EXPECT_TRUE(c.IsCompleted());
  EXPECT_EQ(c.CurrentTween(), nullptr);
  // Settings such as the duration are copied, the run is not.
  EXPECT_EQ(c.Duration(), 1.0f);
  // If the copy still referred to the original's run, this would stop it near 5 and the check for
  // 10 below would fail.
  c.Kill();  // ends nothing of the original's
  Frames(31);
  EXPECT_EQ(X(o), 10.0f);
  EXPECT_TRUE(t.IsCompleted());
}

TEST_F(TweenTest, ExecuteOnAPlayingTweenThatCannotBeInterruptedIsIgnored) {
  SceneObject& o = Make("Mover");
  MoveTween& t = Move(o);
  t.SetCanBeInterrupted(false);
  t.Execute(true);
  Frames(30);
  // Position and run are both kept, because an ignored call must leave the two of them untouched.
  const float mid = X(o);
  const auto run = t.CurrentTween();
  t.Execute(false);  // ignored: no event, no jump, same run
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(X(o), mid);
  EXPECT_EQ(t.CurrentTween(), run);
  Frames(31);
  EXPECT_EQ(X(o), 10.0f);
  EXPECT_EQ(completes, 1);

  t.Execute(false);  // accepted once the run has completed
  EXPECT_EQ(starts, 2);
  // The run goes backwards from the finish value, which is where the object already stands, so no
  // jump shows.
  EXPECT_EQ(X(o), 10.0f);
  Frames(61);
  EXPECT_EQ(X(o), 0.0f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, InterruptingReplacesTheRunAndOnlyTheNewOneCompletes) {
  SceneObject& o = Make("Mover");
  MoveTween& t = Move(o);
  t.Execute(true);
  Frames(30);
  t.Execute(false);  // from the end value back to the start
  // The object was near 5 when interrupted. With the start value overridden by default, the new
  // run begins at its own first value, 10, and not where the old one stopped.
  EXPECT_EQ(X(o), 10.0f);
  EXPECT_EQ(starts, 2);
  Frames(61);
  EXPECT_EQ(X(o), 0.0f);
  // Two starts but one completion: the run that was replaced ends without raising its event.
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, WithoutOverrideARunStartsWhereTheRewoundPropertyIs) {
  SceneObject& o = Make("Mover");
  MoveTween& t = Move(o);
  // With this off, the start value of 0 set in Move() is not applied, and the run goes from the
  // current position to 10.
  t.SetOverrideValueOnExecute(false);
  o.GetTransform().SetLocalPosition({4, 0, 0});
  t.Execute(true);
  EXPECT_EQ(X(o), 4.0f);
  Frames(30);
  const float mid = X(o);
  // Half way from 4 to 10 is 7. A run from 0 would be near 5 here, so 6 separates the two.
  EXPECT_GT(mid, 6.0f);
  t.Execute(true);  // the old run is rewound to where it began: 4
  Frames(1);
  // One frame covers 1/60 of the 6 units left from 4, giving 4.1. Starting from the interrupted
  // position near 7 would give about 7.05.
  EXPECT_NEAR(X(o), 4.0f + 6.0f / 60.0f, 1e-3f);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileGameTimeStands) {
  SceneObject& a = Make("Real");
  SceneObject& b = Make("Game");
  MoveTween& real = Move(a);
  MoveTween& game = Move(b);
  real.SetIgnoreTimeScale(true);
  // Set before either run starts, so game time gives neither of them any progress.
  Time::SetTimeScale(0);
  real.Execute(true);
  game.Execute(true);
  Frames(61);
  EXPECT_EQ(X(a), 10.0f);
  EXPECT_TRUE(real.IsCompleted());
  EXPECT_EQ(X(b), 0.0f);
  EXPECT_FALSE(game.IsCompleted());
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, OwnTransformTweensIgnoreTheTarget) {
  SceneObject& self = Make("Self");
  SceneObject& other = Make("Other");
  auto& scale = self.AddComponent<ScaleTween>();
  scale.SetTarget(&other.GetTransform());
  scale.SetDuration(0.5f);
  scale.SetValue({2, 2, 2}, false);
  auto& rot = self.AddComponent<RotationTween>();
  rot.SetTarget(&other.GetTransform());
  rot.SetDuration(0.5f);
  rot.SetValue({0, 90, 0}, false);
  auto& move = self.AddComponent<MoveTween>();
  move.SetTarget(&other.GetTransform());
  move.SetDuration(0.5f);
  move.SetValue({0, 0, 7}, false);
  // The list type is spelled out because the three pointers have different types, from which the
  // loop could not deduce a common one.
  for (AbstractTween* t : std::initializer_list<AbstractTween*>{&scale, &rot, &move}) t->Execute(true);
  Frames(31);
  EXPECT_EQ(self.GetTransform().LocalScale(), Vector3(2, 2, 2));
  EXPECT_NEAR(self.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
  // The move is the exception among the three: it drives the target and leaves its own object at
  // the origin, while scale and rotation act on their own object.
  EXPECT_EQ(self.GetTransform().LocalPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(other.GetTransform().LocalScale(), Vector3(1, 1, 1));
  EXPECT_EQ(other.GetTransform().LocalPosition(), Vector3(0, 0, 7));
}

TEST_F(TweenTest, QuaternionRotationTurnsTheShortWayInWorldOrLocalSpace) {
  SceneObject& parent = Make("Parent");
  // The parent is turned by 90 degrees so that local and world angles differ, and a mix-up of the
  // two spaces would show.
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  SceneObject& o = Make("Turret", &parent.GetTransform());
  auto& t = o.AddComponent<QuaternionRotationTween>();
  t.SetValue({0, 350, 0}, false);
  t.SetDuration(0.5f);
  t.Execute(true);
  Frames(15);
  // Half way along the short arc: -5 degrees, not +175.
  EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 355.0f, 0.5f);
  Frames(16);
  EXPECT_NEAR(o.GetTransform().LocalEulerAngles().y, 350.0f, 1e-2f);

  t.useLocalSpace = false;
  t.SetValue({0, 45, 0}, false);
  t.Execute(true);  // resets the local angles to the start (0), then turns the world rotation to 45
  // The first run left the local angle at 350. The reset brings it to 0, and under the parent's 90
  // degrees that reads as 90 in the world.
  EXPECT_NEAR(o.GetTransform().EulerAngles().y, 90.0f, 1e-2f);
  Frames(31);
  EXPECT_NEAR(o.GetTransform().EulerAngles().y, 45.0f, 1e-2f);
}

TEST_F(TweenTest, TransformTweenRunsThreePropertiesTowardItsMarker) {
  SceneObject& o = Make("Panel");
  o.SetActive(false);  // the markers are set before its creation handler resets it
  SceneObject& start = Make("Start");
  SceneObject& end = Make("End");
  end.GetTransform().SetPosition({4, 0, 0});
  end.GetTransform().SetEulerAngles({0, 45, 0});
  end.GetTransform().SetLocalScale({3, 3, 3});
  auto& t = o.AddComponent<TransformTween>();
  t.SetValue(&start.GetTransform(), true);
  t.SetValue(&end.GetTransform(), false);
  t.SetDuration(0.25f);
  t.SetCanBeInterrupted(false);
  o.SetActive(true);
  t.Execute(true);
  // 5 of the 15 frames that 0.25 s takes, so the runs are still playing when the second Execute
  // arrives.
  Frames(5);
  t.Execute(false);  // ignored while the runs play
  Frames(20);
  EXPECT_TRUE(t.IsCompleted());
  // Had the call in the other direction been accepted, the object would be back at the start
  // marker by now. All three properties are at the end marker instead.
  EXPECT_NEAR(glm::distance(o.GetTransform().Position(), Vector3(4, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(o.GetTransform().EulerAngles().y, 45.0f, 1e-2f);
  EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(3, 3, 3));

  // A reset copies only what its flags say.
  t.needMove = true;
  t.ResetValue(true);
  EXPECT_EQ(o.GetTransform().Position(), Vector3(0, 0, 0));
  // Only the move flag was switched on for this reset, so the position returns to the start marker
  // and the scale keeps the 3 it reached.
  EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, PathTweenFollowsWaypointsBothWays) {
  SceneObject& holder = Make("PathHolder");
  holder.SetActive(false);  // fields first, then creation
  SceneObject& p0 = Make("P0");
  p0.GetTransform().SetPosition({0, 0, 5});
  SceneObject& p1 = Make("P1");
  p1.GetTransform().SetPosition({5, 0, 5});
  auto& t = holder.AddComponent<Brassworks::Tweens::PathTween>();
  t.path = {&p0.GetTransform(), &p1.GetTransform()};
  t.SetDuration(0.5f);
  holder.GetTransform().SetPosition({0, 0, 0});
  holder.SetActive(true);
  // The waypoints are turned into positions when the holder is created, which is why the path was
  // filled in while it was inactive.
  EXPECT_EQ(t.ForwardPath(), (std::vector<Vector3>{{0, 0, 5}, {5, 0, 5}}));
  EXPECT_EQ(t.ReversePath(), (std::vector<Vector3>{{5, 0, 5}, {0, 0, 5}}));
  SceneObject& copy = engine->Copy(holder);  // a copy of a created tween has the same path
  EXPECT_EQ(copy.GetComponent<Brassworks::Tweens::PathTween>()->ForwardPath(), t.ForwardPath());
  // The holder begins at the origin, outside the path, so the run first has to reach P0 before it
  // goes on to P1.
  t.Execute(true);
  Frames(31);
  EXPECT_NEAR(glm::distance(holder.GetTransform().Position(), Vector3(5, 0, 5)), 0.0f, 1e-4f);
  t.Execute(false);  // back at the start pose, then backwards to the first waypoint
  EXPECT_EQ(holder.GetTransform().Position(), Vector3(0, 0, 0));
  Frames(31);
  EXPECT_NEAR(glm::distance(holder.GetTransform().Position(), Vector3(0, 0, 5)), 0.0f, 1e-4f);
}

TEST_F(TweenTest, TweenAnimationWindowClosesWhenItsTweensHaveCompleted) {
  SceneObject& w = Make("Window");
  auto& anim = w.AddComponent<TweenAnimationWindow>();
  MoveTween& t = Move(w);
  anim.tweens = {&t};
  // The window was already active when its list was filled. Switching it off and on enables it
  // again, now with a tween to play.
  w.SetActive(false);
  w.SetActive(true);  // enabling plays the tweens forward
  EXPECT_EQ(starts, 1);
  Frames(61);
  EXPECT_EQ(X(w), 10.0f);

  int closed = 0;
  // Closing plays the tween backwards from 10 to 0 and holds the callback until it has completed.
  anim.CloseWindow([&] { ++closed; });
  EXPECT_EQ(closed, 0);
  Frames(30);
  EXPECT_EQ(closed, 0);
  EXPECT_LT(X(w), 10.0f);
  // 62 frames in all: 60 for the run, and a little room for the window to notice that it has
  // ended.
  Frames(32);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(X(w), 0.0f);

  // No tweens: finished at the first check; without a closing animation: within the call.
  SceneObject& bare = Make("Bare");
  auto& none = bare.AddComponent<TweenAnimationWindow>();
  none.CloseWindow([&] { ++closed; });
  // Still 1 straight after the call: even with nothing to wait for, the check comes with the next
  // frame.
  EXPECT_EQ(closed, 1);
  Frames(1);
  EXPECT_EQ(closed, 2);
  none.animClose = false;
  none.CloseWindow([&] { ++closed; });
  // Without the closing animation nothing is waited for, and the count rises before CloseWindow
  // returns.
  EXPECT_EQ(closed, 3);

  // An endless tween never lets it finish.
  t.SetLoops(-1, LoopType::Restart);
  // The loop count of -1 set above repeats without end. 300 frames are 5 s, five times the tween's
  // duration, and the callback is still held.
  anim.CloseWindow([&] { ++closed; });
  Frames(300);
  EXPECT_EQ(closed, 3);
}

}  // namespace
