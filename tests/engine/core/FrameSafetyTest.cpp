// The frame goes on whatever its handlers do: create modules, throw, destroy objects.

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/HandlerError.h"
#include "engine/core/Log.h"
#include "engine/core/Module.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// --- modules created during a phase ----------------------------------------------------------

int g_moduleFrames[16];

// Each N makes a separate type, so GetModule creates a separate module for it, and each counts in
// its own slot. N has to stay below 16, the size of the array.
template <int N>
class Counted final : public Module {
 public:
  explicit Counted(Engine&) {}
  void OnFrame() override { ++g_moduleFrames[N]; }
};

// Creates sixteen modules from inside the modules' own frame pass (as a contact or pointer
// handler does when it is the first to use tweens, sound or physics).
class Spawner final : public Module {
 public:
  explicit Spawner(Engine& e) : engine_(e) {}
  // Runs every frame, but the modules are created on the first; later calls find them already
  // there. The fold in Spawn expands to sixteen GetModule calls, for N from 0 to 15.
  void OnFrame() override { Spawn(std::make_integer_sequence<int, 16>{}); }

 private:
  template <int... N>
  void Spawn(std::integer_sequence<int, N...>) {
    (engine_.GetModule<Counted<N>>(), ...);
  }
  Engine& engine_;
};

class FrameSafetyTest : public testing_support::EngineTest {
 protected:
  // The counts are global and survive from one test to the next, so each test starts by setting
  // them to zero.
  FrameSafetyTest() { std::fill(std::begin(g_moduleFrames), std::end(g_moduleFrames), 0); }
};

TEST_F(FrameSafetyTest, ModulesCreatedDuringTheModulesPassJoinThatPass) {
  engine->GetModule<Spawner>();
  // Read after the Spawner exists, so the difference of 16 covers just the modules it creates.
  const std::size_t before = engine->ModuleCount();
  Frames(1);
  EXPECT_EQ(engine->ModuleCount(), before + 16);
  for (int n : g_moduleFrames) EXPECT_EQ(n, 1) << "a module made during the pass takes part in the rest of it";
  Frames(2);
  for (int n : g_moduleFrames) EXPECT_EQ(n, 3);
}

// --- exceptions in handlers -------------------------------------------------------------------

// Throws from the handler it is told; counts its frames.
class Faulty : public Component {
 public:
  std::string throwIn;
  int frames = 0;
  void OnCreate() override { Maybe("OnCreate"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void OnFirstFrame() override { Maybe("OnFirstFrame"); }
  void OnPhysicsStep() override { Maybe("OnPhysicsStep"); }
  void OnFrame() override {
    ++frames;
    Maybe("OnFrame");
  }
  void OnAfterFrame() override { Maybe("OnAfterFrame"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }

 private:
  // Compares the text of the names, not the pointers. throwIn therefore has to be spelled like the
  // handler and be set before that handler runs.
  void Maybe(const char* handler) {
    if (throwIn == handler) throw std::runtime_error(std::string("broken ") + handler);
  }
};

class Counter : public Component {
 public:
  int frames = 0, afterFrames = 0;
  void OnFrame() override { ++frames; }
  void OnAfterFrame() override { ++afterFrames; }
};

class ThrowingModule final : public Module {
 public:
  explicit ThrowingModule(Engine&) {}
  void OnFrame() override { throw std::runtime_error("module broken"); }
};

TEST_F(FrameSafetyTest, AHandlerThatThrowsIsLoggedWithItsPathAndTheFrameGoesOn) {
  for (const char* handler : {"OnCreate", "OnEnable", "OnFirstFrame", "OnPhysicsStep", "OnFrame", "OnAfterFrame",
                              "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(handler);
    LogCapture log;
    // The fixture fails a test on handler errors; this collects the messages instead, so that they
    // can be checked below.
    testing_support::ExpectHandlerErrors errors;
    SceneObject& root = Make("Rig");
    // Built outside the scene so that throwIn is set before Adopt brings the object in, in time
    // for OnCreate and OnEnable. Adopt takes over the ownership, and the object becomes a child of
    // Rig, which gives the path "Rig/Gun".
    auto detached = SceneObject::CreateDetached("Gun");
    Faulty& faulty = detached->AddComponent<Faulty>();
    faulty.throwIn = handler;
    Counter& before = root.AddComponent<Counter>();
    scene->Adopt(std::move(detached), &root.GetTransform());
    Counter& after = Make("After").AddComponent<Counter>();
    Frames(3);
    EXPECT_EQ(before.frames, 3);
    EXPECT_EQ(after.frames, 3) << "the handlers after the failing one still run";
    EXPECT_EQ(after.afterFrames, 3);
    // The messages are read after destruction and one more frame, because OnDisable and OnDestroy
    // do not throw until then.
    engine->Destroy(root);
    engine->Destroy(after.GetSceneObject());
    Frames(1);
    // At least one and not exactly one: a handler such as OnFrame throws anew in each of the three
    // frames.
    ASSERT_GE(errors.Messages().size(), 1u);
    const std::string& m = errors.Messages().front();
    EXPECT_NE(m.find(handler), std::string::npos) << m;
    EXPECT_NE(m.find("Rig/Gun"), std::string::npos) << m;
    EXPECT_NE(m.find(std::string("broken ") + handler), std::string::npos) << m;
    EXPECT_EQ(log.Errors().size(), errors.Messages().size()) << "each one is logged as an error";
  }
}

TEST_F(FrameSafetyTest, AModuleHookThatThrowsIsLoggedAndTheOtherModulesRun) {
  testing_support::ExpectHandlerErrors errors;
  engine->GetModule<ThrowingModule>();
  engine->GetModule<Counted<0>>();
  Frames(2);
  EXPECT_EQ(g_moduleFrames[0], 2);
  // The module throws once per frame, so two frames give two messages: a failure does not take it
  // out of later frames.
  ASSERT_EQ(errors.Messages().size(), 2u);
  EXPECT_NE(errors.Messages()[0].find("ThrowingModule"), std::string::npos) << errors.Messages()[0];
}

TEST_F(FrameSafetyTest, TheTestHookTurnsAHandlerErrorIntoATestFailure) {
  // EngineTest holds FailOnHandlerErrors: a caught handler error must fail the test.
  SceneObject& o = Make("Broken");
  // Passes if the block causes one non-fatal failure whose text contains "Broken", the object's
  // name. The object is destroyed inside the block so that it cannot throw again in a later frame.
  EXPECT_NONFATAL_FAILURE(
      {
        Faulty& f = o.AddComponent<Faulty>();
        f.throwIn = "OnFrame";
        Frames(1);
        engine->Destroy(o);
      },
      "Broken");
}

// --- destroy takes effect at once ----------------------------------------------------------------

// Outlives the fixture's engine, whose closing calls the remaining handlers.
std::vector<std::string> g_calls;

class Victim : public Component {
 public:
  std::vector<std::string>* calls = &g_calls;
  // Lets a test run code from within the component's frame handler. The call is recorded first, so
  // the log shows the frame even when the hook destroys something.
  std::function<void(Victim&)> onFrame;
  void OnFrame() override {
    calls->push_back(Name() + ":Frame");
    if (onFrame) onFrame(*this);
  }
  void OnAfterFrame() override { calls->push_back(Name() + ":AfterFrame"); }
  void OnDisable() override { calls->push_back(Name() + ":Disable"); }
  void OnDestroy() override { calls->push_back(Name() + ":Destroy"); }
  // Has no end of its own, so it stops when its component is destroyed. A Tick in the log after
  // that would show that the routine had been resumed.
  Routine Ticks() {
    for (;;) {
      calls->push_back(Name() + ":Tick");
      co_await NextFrame();
    }
  }
};

TEST_F(FrameSafetyTest, DestroyedDuringAFrameGetsNoMoreCallsAndReadsAsGoing) {
  std::vector<std::string>& calls = g_calls;
  SceneObject& killer = Make("K");
  SceneObject& victim = Make("V");
  SceneObject& child = Make("C", &victim.GetTransform());
  Victim& k = killer.AddComponent<Victim>();
  Victim& v = victim.AddComponent<Victim>();
  Victim& c = child.AddComponent<Victim>();
  Frames(1);
  v.StartRoutine(v.Ticks());
  Ref<Victim> vRef(&v), cRef(&c);
  Ref<Transform> childTransform(&child.GetTransform());
  bool pendingSeen = false;
  k.onFrame = [&](Victim&) {
    engine->Destroy(victim);
    pendingSeen = v.IsDestroyPending() && c.IsDestroyPending() && child.IsDestroyPending();
    EXPECT_FALSE(vRef);
    EXPECT_FALSE(cRef) << "the children go with their parent";
    EXPECT_FALSE(childTransform);
    EXPECT_TRUE(vRef.IsGoing());
    EXPECT_EQ(vRef.Existing(), &v) << "the memory stays until the end of the frame";
  };
  // Drops what earlier frames, and possibly earlier tests, left in the global list.
  calls.clear();
  Frames(1);
  // The hook refers to locals of this test and to objects that are now freed, so it must not run
  // in another frame.
  k.onFrame = nullptr;
  EXPECT_TRUE(pendingSeen);
  // K destroys V during its own frame call, so neither V nor C gets a Frame, Tick or AfterFrame.
  // Disable comes at once and Destroy at the end of the frame, in both cases with the child before
  // its parent.
  EXPECT_EQ(calls, (std::vector<std::string>{"K:Frame", "C:Disable", "V:Disable", "K:AfterFrame", "C:Destroy",
                                             "V:Destroy"}));
  EXPECT_FALSE(vRef.Existing());
}

TEST_F(FrameSafetyTest, DestroyedComponentLeavesTheFrameAtOnceAndTheTransformCannotBeDestroyed) {
  std::vector<std::string>& calls = g_calls;
  SceneObject& o = Make("O");
  Victim& a = o.AddComponent<Victim>();
  Victim& b = o.AddComponent<Victim>();
  Frames(1);
  a.onFrame = [&](Victim&) { engine->Destroy(b); };
  calls.clear();
  Frames(1);
  // Both components log under the name O. Frame and AfterFrame come from a, Disable and Destroy
  // from b; a second "O:Frame" would mean that b still ran after it was destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"O:Frame", "O:Disable", "O:AfterFrame", "O:Destroy"}));
  a.onFrame = nullptr;
  EXPECT_THROW(engine->Destroy(o.GetTransform()), Error) << "refused in the call, not at the end of the frame";
  EXPECT_NO_THROW(Frames(1));
}

}  // namespace
