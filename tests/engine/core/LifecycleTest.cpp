/*
 * Checks which component handlers the engine calls, and in what order, as objects are created,
 * activated, updated, destroyed and moved between scenes. The test components append a line to one
 * shared log, g_calls, for the handlers they override. A test acts on the engine, directly or by
 * running frames, then takes the log and compares it with a written-out sequence. Taking empties
 * the log, so calls caused by set-up have to be taken before the step under test, or they turn up
 * in its expected list.
 */
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Global because components in different objects and scenes write to it. It outlives a single
// test, so the fixture clears it on construction.
std::vector<std::string> g_calls;

// Records every lifecycle call as "name:Handler".
class Recorder : public Component {
 public:
  void OnCreate() override { Log("Create"); }
  void OnEnable() override { Log("Enable"); }
  void OnFirstFrame() override { Log("FirstFrame"); }
  void OnPhysicsStep() override { Log("Step"); }
  // Logs before running the hook, so anything the hook causes appears after this object's "Frame"
  // entry.
  void OnFrame() override {
    Log("Frame");
    if (onFrame) onFrame(*this);
  }
  void OnAfterFrame() override { Log("AfterFrame"); }
  void OnDisable() override { Log("Disable"); }
  void OnDestroy() override { Log("Destroy"); }
  // Empty unless a test sets it; lets a test create or destroy objects in the middle of a frame.
  std::function<void(Recorder&)> onFrame;

 private:
  // The prefix is the object's name, so two Recorders on one object write identical lines.
  void Log(const char* what) { g_calls.push_back(Name() + ":" + what); }
};

// Only a creation handler: must never be called per frame.
class Quiet : public Component {
 public:
  // Logs a fixed word instead of Name(), so the entry is the same whatever the object is called.
  void OnCreate() override { g_calls.push_back("Quiet:Create"); }
};

// Logs which Recorders an active-only search finds from its creation and enable handlers:
// below its own object, or (sceneWide) in every open scene. `onCreate` runs first.
class Searcher : public Component {
 public:
  // The hook comes before the search, so the "Create" line shows the hierarchy as the hook left
  // it.
  void OnCreate() override {
    if (onCreate) onCreate(*this);
    Log("Create");
  }
  void OnEnable() override { Log("Enable"); }
  std::function<void(Searcher&)> onCreate;
  bool sceneWide = false;

 private:
  // Writes one line per handler, such as "P:Create finds P A A1". An object with two Recorders is
  // named twice, and an empty result leaves the line ending in "finds".
  void Log(const char* what) {
    std::string line = Name() + ":" + what + " finds";
    // The search below the own object includes that object, which is why P lists itself. Passing
    // false to the scene-wide search leaves out inactive objects.
    auto found = sceneWide ? GetEngine().FindObjectsOfType<Recorder>(false) : GetComponentsInChildren<Recorder>();
    for (Recorder* r : found) line += " " + r->Name();
    g_calls.push_back(line);
  }
};

// P (Searcher, Recorder) with children A (Recorder) / A1 (Recorder) and an inactive Off
// (Recorder) / Deep (Recorder), under `parent` (which the caller keeps inactive, or in a
// scene not yet open, so nothing is alive yet).
SceneObject& BuildSearchTree(Scene& s, Transform* parent = nullptr) {
  // Searcher is added before Recorder, and the expected lists rely on that: P's two "finds" lines
  // come before its plain "P:Create" and "P:Enable".
  SceneObject& p = s.CreateObject("P", parent);
  p.AddComponent<Searcher>();
  p.AddComponent<Recorder>();
  SceneObject& a = s.CreateObject("A", &p.GetTransform());
  a.AddComponent<Recorder>();
  s.CreateObject("A1", &a.GetTransform()).AddComponent<Recorder>();
  SceneObject& off = s.CreateObject("Off", &p.GetTransform());
  // Deep is left active itself but sits under this inactive object, so an active-only search must
  // skip both of them.
  off.SetActive(false);
  off.AddComponent<Recorder>();
  s.CreateObject("Deep", &off.GetTransform()).AddComponent<Recorder>();
  return p;
}

// Fixture that starts each test with an empty log and a step length that puts one "Step" entry in
// each frame.
class LifecycleTest : public testing_support::EngineTest {
 protected:
  LifecycleTest() {
    g_calls.clear();
    engine->GetTime().fixedDeltaTime = 1.0f / 60.0f;  // one step per frame keeps the table short
  }
  // Returns the log and leaves it empty, so the next Take holds just the calls made since this
  // one.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, OrderFromCreationToDestruction) {
  SceneObject& o = Make("A");
  // The object is already active in an open scene, so both handlers run inside AddComponent,
  // before any frame.
  o.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Calls{"A:Create", "A:Enable"}));

  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:FirstFrame", "A:Step", "A:Frame", "A:AfterFrame"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:Step", "A:Frame", "A:AfterFrame"}));

  // Deactivation is reported inside SetActive. The frame that follows must add nothing to the log.
  o.SetActive(false);
  EXPECT_EQ(Take(), (Calls{"A:Disable"}));
  Frames(1);
  EXPECT_TRUE(Take().empty());
  o.SetActive(true);
  Frames(1);
  // No second creation or first frame.
  EXPECT_EQ(Take(), (Calls{"A:Enable", "A:Step", "A:Frame", "A:AfterFrame"}));

  // Destruction has two stages. Destroy disables the object and makes the Ref test false at once,
  // while Existing() still gives the pointer. The destroy handler runs and the memory goes at the
  // end of the next frame run here, after which Existing() is null too.
  Ref<SceneObject> ref(&o);
  engine->Destroy(o);
  EXPECT_EQ(Take(), (Calls{"A:Disable"})) << "out of the frame at once";
  EXPECT_FALSE(ref) << "a destroyed object reads as absent at once";
  EXPECT_TRUE(ref.IsGoing());
  EXPECT_EQ(ref.Existing(), &o) << "its memory stays until the end of the frame";
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:Destroy"}));
  EXPECT_FALSE(ref.Existing());
}

// Activation reaches a parent before its child, while deactivation and destruction reach the child
// first, so a child's closing handlers run while its parent has not yet had its own.
TEST_F(LifecycleTest, HierarchyOrderParentFirstOnTheWayInChildrenFirstOnTheWayOut) {
  auto root = SceneObject::CreateDetached("P");
  root->AddComponent<Recorder>();
  auto& child = root->GetTransform();
  (void)child;
  // Ownership moves into the scene and root no longer holds the object, so the next line looks it
  // up by name.
  scene->Adopt(std::move(root));
  SceneObject& p = *scene->Find("P");
  SceneObject& c = Make("C", &p.GetTransform());
  c.AddComponent<Recorder>();
  Take();

  p.SetActive(false);
  EXPECT_EQ(Take(), (Calls{"C:Disable", "P:Disable"}));
  p.SetActive(true);
  EXPECT_EQ(Take(), (Calls{"P:Enable", "C:Enable"}));
  engine->Destroy(p);
  Frames(1);
  Calls calls = Take();
  // Takes the last four entries, so at least four must have been logged. The pair of disables
  // comes from Destroy itself and the pair of destroys from the end of the frame.
  const Calls tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail, (Calls{"C:Disable", "P:Disable", "C:Destroy", "P:Destroy"}));
}

// A component added to an inactive object stays uncreated however many frames pass. The first
// activation then runs creation and enable together, inside SetActive.
TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenActivated) {
  SceneObject& o = Make("A");
  o.SetActive(false);
  auto& r = o.AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(r.IsCreated());
  o.SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A:Create", "A:Enable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrUpdated) {
  // The component has to be disabled before its object comes alive. On an object already active in
  // the scene, AddComponent would have run the enable handler straight away.
  auto detached = SceneObject::CreateDetached("A");
  auto& r = detached->AddComponent<Recorder>();
  r.SetEnabled(false);
  scene->Adopt(std::move(detached));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:Create"}));
  // Creation is not repeated. The first-frame handler was held back while the component was
  // disabled and now runs once, ahead of the step.
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:Enable", "A:FirstFrame", "A:Step", "A:Frame", "A:AfterFrame"}));
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringAFrame) {
  SceneObject& spawner = Make("S");
  auto& r = spawner.AddComponent<Recorder>();
  // Uses up S's creation, enable and first-frame entries, so the lists below hold ordinary
  // per-frame calls for S.
  Frames(1);
  Take();
  int spawned = 0;
  // The counter makes the spawning happen on the first call alone. The lambda refers to locals of
  // this test, so it must not be called after the test body ends; it is removed below.
  r.onFrame = [&](Recorder&) {
    if (spawned++ == 0) {
      SceneObject& n = Make("N");
      n.AddComponent<Recorder>();
      SceneObject& gone = Make("G");
      gone.AddComponent<Recorder>();
      engine->Destroy(gone);
    }
  };
  Frames(1);
  // N and G come alive inside S's frame handler, yet N gets no "Frame" or "AfterFrame" in the
  // frame that created it. G is disabled at once, but its destroy handler waits until after
  // "S:AfterFrame".
  EXPECT_EQ(Take(), (Calls{"S:Step", "S:Frame", "N:Create", "N:Enable", "G:Create", "G:Enable", "G:Disable",
                           "S:AfterFrame", "G:Destroy"}));
  r.onFrame = nullptr;
  // Handlers run phase by phase across objects, not object by object: both steps come before
  // either "Frame" entry.
  Frames(1);
  // The new object's first frame comes before any of its per-frame calls.
  EXPECT_EQ(Take(), (Calls{"N:FirstFrame", "S:Step", "N:Step", "S:Frame", "N:Frame", "S:AfterFrame", "N:AfterFrame"}));
}

TEST_F(LifecycleTest, ComponentThatOverridesNoPerFrameHandlerIsNotCalled) {
  Make("Q").AddComponent<Quiet>();
  // The callbacks value is worked out per type from the handlers it overrides: 0 for Quiet, which
  // has just OnCreate, and kCallAll for Recorder, which overrides the whole per-frame set.
  EXPECT_EQ(Component::HooksFor<Quiet>().callbacks, 0u);
  EXPECT_EQ(Component::HooksFor<Recorder>().callbacks, static_cast<std::uint32_t>(kCallAll));
  Frames(3);
  EXPECT_EQ(Take(), (Calls{"Quiet:Create"}));
}

TEST_F(LifecycleTest, DestroyImmediateAndDestroyedComponent) {
  SceneObject& o = Make("A");
  auto& r = o.AddComponent<Recorder>();
  Ref<Recorder> ref(&r);
  // Destroys the component alone; its object stays and must no longer report a Recorder after the
  // frame.
  engine->Destroy(r);
  Frames(1);
  Calls calls = Take();
  // The log was not taken since creation, so it also holds the earlier entries. Just the last one
  // is compared.
  EXPECT_EQ(calls.back(), "A:Destroy");
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);

  SceneObject& b = Make("B");
  b.AddComponent<Recorder>();
  Ref<SceneObject> bref(&b);
  Take();
  // Runs both closing handlers before returning, so unlike Destroy it needs no frame to finish.
  engine->DestroyImmediate(b);
  EXPECT_EQ(Take(), (Calls{"B:Disable", "B:Destroy"}));
  EXPECT_FALSE(bref);
}

TEST_F(LifecycleTest, SceneLoadReplacesOpenScenesButKeepsKeptObjects) {
  // The position in this list is the build index: "One" is 0 and "Two" is 1, the number passed to
  // LoadScene below.
  engine->SetBuildList({"One", "Two"});
  engine->LoadSceneNow("One");
  // Both objects start in "One". The one passed to KeepAcrossScenes must survive the load, and the
  // other must be destroyed by it.
  SceneObject& kept = engine->ActiveScene()->CreateObject("Kept");
  kept.AddComponent<Recorder>();
  engine->KeepAcrossScenes(kept);
  SceneObject& temp = engine->ActiveScene()->CreateObject("Temp");
  temp.AddComponent<Recorder>();
  Take();
  // The return value says that the request was accepted, not that the load has happened. The
  // active scene is still "One" until the frame has run.
  EXPECT_TRUE(engine->LoadScene(1));
  EXPECT_EQ(engine->ActiveScene()->Name(), "One") << "the load happens at the end of the frame";
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Two");
  EXPECT_EQ(engine->ActiveScene()->BuildIndex(), 1);
  Calls calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Temp:Destroy"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "Kept:Destroy"), calls.end());
  // One Recorder left means that Temp's is gone and that Kept's was neither lost nor doubled.
  EXPECT_EQ(engine->FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, UnknownSceneIsAClearErrorNotACrash) {
  engine->SetBuildList({"One"});
  LogCapture log;
  // An unknown name and an index outside the one-entry list each return false and log one error.
  // LoadSceneNow reports the same mistake by throwing instead, and the scene that was open stays
  // active.
  EXPECT_FALSE(engine->LoadScene("Nope"));
  EXPECT_FALSE(engine->LoadScene(7));
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[0].find("Nope"), std::string::npos);
  EXPECT_THROW(engine->LoadSceneNow("Nope"), Error);
  EXPECT_EQ(engine->ActiveScene(), scene) << "nothing changed";
}

// The bool argument asks for inactive objects as well: with B inactive, true finds both Quiets and
// false finds just A's.
TEST_F(LifecycleTest, FindAllIncludesInactiveObjectsWhenAsked) {
  Make("A").AddComponent<Quiet>();
  SceneObject& b = Make("B");
  b.AddComponent<Quiet>();
  b.SetActive(false);
  EXPECT_EQ(engine->FindObjectsOfType<Quiet>(true).size(), 2u);
  EXPECT_EQ(engine->FindObjectsOfType<Quiet>(false).size(), 1u);
}

// However a hierarchy comes alive, every object in it that will be active is active before the
// first creation handler runs, so an active-only search from a parent finds its children; the
// handlers then run parent first, each component's creation handler directly before its enable
// handler.
TEST_F(LifecycleTest, AHierarchyIsActiveBeforeItsFirstCreationHandler) {
  // One list serves the three ways below. Off and Deep are missing because Off is inactive. A and
  // A1 already appear in P's creation line, although their own handlers run later.
  const Calls expected{"P:Create finds P A A1", "P:Enable finds P A A1", "P:Create", "P:Enable",
                       "A:Create", "A:Enable", "A1:Create", "A1:Enable"};
  {
    SCOPED_TRACE("a scene opens");
    engine->SetBuildList({"Built"});
    // The tree is built in a scene that is not open yet, so building logs nothing. The handlers
    // run when LoadSceneNow opens the scene.
    engine->SetSceneBuilder([](Engine& e, const std::string& name, int index) {
      auto s = std::make_unique<Scene>(e, name, index);
      BuildSearchTree(*s);
      return s;
    });
    Take();
    engine->LoadSceneNow("Built");
    EXPECT_EQ(Take(), expected);
  }
  {
    SCOPED_TRACE("a template is copied");
    // The inactive holder keeps the template from coming alive. The copy is made without naming a
    // parent and does come alive, which produces the expected lines.
    SceneObject& holder = engine->ActiveScene()->CreateObject("Holder");
    holder.SetActive(false);
    SceneObject& tmpl = BuildSearchTree(*engine->ActiveScene(), &holder.GetTransform());
    Take();
    engine->Copy(tmpl);
    EXPECT_EQ(Take(), expected);
  }
  {
    SCOPED_TRACE("an inactive object is set active");
    // The trees of the blocks above are still in the scene. They do not disturb the result,
    // because each Searcher looks just below its own object.
    SceneObject& holder = engine->ActiveScene()->CreateObject("Holder2");
    holder.SetActive(false);
    BuildSearchTree(*engine->ActiveScene(), &holder.GetTransform());
    Take();
    holder.SetActive(true);
    EXPECT_EQ(Take(), expected);
  }
}

TEST_F(LifecycleTest, EveryRootOfAnOpeningSceneIsActiveBeforeTheFirstHandler) {
  engine->SetBuildList({"Two roots"});
  engine->SetSceneBuilder([](Engine& e, const std::string& name, int index) {
    auto s = std::make_unique<Scene>(e, name, index);
    // First has no Recorder and no children, so the name it logs can come from the other root
    // alone. Finding Second from First's creation handler shows that the second root was active
    // before the first root's handlers ran.
    s->CreateObject("First").AddComponent<Searcher>().sceneWide = true;
    s->CreateObject("Second").AddComponent<Recorder>();
    return s;
  });
  engine->LoadSceneNow("Two roots");
  EXPECT_EQ(Take(), (Calls{"First:Create finds Second", "First:Enable finds Second", "Second:Create", "Second:Enable"}));
}

// What a parent's creation handler does to its children before their turn comes: a child it
// deactivates or destroys gets no handler at all (not even a disable); a component it adds to
// a child is created in the child's turn, after the child's own components.
TEST_F(LifecycleTest, ParentHandlersChangingChildrenBeforeTheirTurn) {
  // act runs inside P's creation handler, with A still waiting for its turn; expected is the
  // complete log of the activation.
  struct Case {
    const char* name;
    std::function<void(Engine&, SceneObject& a)> act;
    Calls expected;
  };
  const std::vector<Case> cases{
      {"deactivates A", [](Engine&, SceneObject& a) { a.SetActive(false); },
       {"P:Create finds P", "P:Enable finds P", "P:Create", "P:Enable"}},
      {"destroys A", [](Engine& e, SceneObject& a) { e.Destroy(a); },
       {"P:Create finds P", "P:Enable finds P", "P:Create", "P:Enable"}},
      {"deactivates and reactivates A",
       [](Engine&, SceneObject& a) {
         // Switching A back on runs the handlers of A and A1 right here, inside P's hook. Their
         // entries therefore come before P's own first line, and they are not repeated when A's
         // turn arrives.
         a.SetActive(false);
         a.SetActive(true);
       },
       {"A:Create", "A:Enable", "A1:Create", "A1:Enable", "P:Create finds P A A1", "P:Enable finds P A A1",
        "P:Create", "P:Enable"}},
      {"adds a Recorder to A", [](Engine&, SceneObject& a) { a.AddComponent<Recorder>(); },
       {"P:Create finds P A A A1", "P:Enable finds P A A A1", "P:Create", "P:Enable", "A:Create", "A:Enable",
        "A:Create", "A:Enable", "A1:Create", "A1:Enable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& holder = Make("Holder");
    holder.SetActive(false);
    SceneObject& p = BuildSearchTree(*scene, &holder.GetTransform());
    SceneObject& a = p.GetTransform().Find("A")->GetSceneObject();
    // Captures the loop's c and a by reference. The hook fires within this same pass, when the
    // holder is set active.
    p.GetComponent<Searcher>()->onCreate = [&](Searcher& s) { c.act(s.GetEngine(), a); };
    Take();
    holder.SetActive(true);
    EXPECT_EQ(Take(), c.expected);
    // A destroyed A is removed at the end of this frame. Having never been created, it must get
    // neither a disable nor a destroy entry even then.
    Frames(1);
    for (const std::string& call : Take()) {
      EXPECT_EQ(call.find("Disable"), std::string::npos) << call;
      EXPECT_TRUE(call != "A:Destroy" && call != "A1:Destroy") << "never created: " << call;
    }
    // Clears the tree away so that the next case starts without it. The second Take drops the
    // disable and destroy entries this causes.
    engine->DestroyImmediate(holder);
    Take();
  }
}

}  // namespace
