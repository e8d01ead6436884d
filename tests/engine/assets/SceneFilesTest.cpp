// Scene and prefab files: a scene with prefab instances, overrides, cross-references and
// injection; template copies through the container; broken files and their messages.

#include "engine/assets/FieldJson.h"
#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/inject/Injector.h"
#include "tests/support/TestSupport.h"

#include <fstream>

namespace scenetest {

using namespace engine;

// Shared state for the injection checks: each Shell adds one to handed when it is injected, so the
// scene test can read how many shells went through the container.
struct ShellPool {
  int handed = 0;
};

// Reached from Launcher through an AssetRef. Its shell field names the same prefab as the
// launcher's template field, which lets the scene test check that both references lead to one
// loaded root.
class ArenaSettings : public Asset {
 public:
  float gravity = 0;
  Prefab shell;
};

// Does two jobs: count is the target of the wired event calls, and the static alive tracks how
// many instances exist, so that a failed load can be checked for leftovers.
class Counter : public Component {
 public:
  static inline int alive = 0;
  Counter() { ++alive; }
  // Written out because a defaulted copy constructor would not raise alive, while the destructor
  // would still lower it, and the leak check would then read too low after a copy.
  Counter(const Counter& o) : Component(o), count(o.count) { ++alive; }
  ~Counter() override { --alive; }
  int count = 0;
  void Add() { ++count; }
  // The cast drops the fraction toward zero, so an argument of 2 adds exactly 2 and one of 2.9
  // would also add 2.
  void AddAmount(float v) { count += static_cast<int>(v); }
};

class Shell;

// Stands at the centre of the Arena scene: it gets the container by injection, copies its shell
// template on its second frame and then raises onFired, whose calls are wired in the scene file.
class Launcher : public Component, public Injectable {
  SALVO_REFLECT(Launcher);

 public:
  Ref<Transform> _shootPoint;
  Prefab _shellTemplate;
  AssetRef<ArenaSettings> _settings;
  EventList<> onFired;
  Injector* container = nullptr;
  Ref<SceneObject> lastShell;
  int frames = 0;
  // Asks the container for the container itself. OnFrame uses the pointer without a check, so the
  // launcher has to be injected before its second frame; NameFinder queues it for that.
  void Inject(Injector& in) override { container = &in.Get<Injector>(); }
  void OnFrame() override {
    // The increment comes before the comparison: the first frame sees 1 and returns, the second
    // sees 2 and fires, and the third sees 3 and returns. Each launcher therefore fires once.
    if (++frames != 2) return;
    // Copying through the container is what gives the new Shell its launcher and pool before
    // OnCreate. The result is stored before onFired is raised, so a listener could already find
    // the shell.
    lastShell = &container->Copy(_shellTemplate, {.position = _shootPoint->Position()});
    onFired.Invoke();
  }
};

// Records the order of its own set-up calls. Inject notes whether creation was still to come, and
// OnCreate notes whether the launcher had arrived; the test needs both to be true.
class Shell : public Component, public Injectable {
 public:
  Ref<Transform> _body;
  Launcher* launcher = nullptr;
  ShellPool* pool = nullptr;
  bool injectedBeforeCreate = false;
  bool hadLauncherOnCreate = false;
  void Inject(Injector& in) override {
    injectedBeforeCreate = !IsCreated();
    in.Into(launcher);
    in.Into(pool);
    // Comes after the pool has been filled in, since the pointer is null until then. One copy that
    // is injected once leaves handed at 1.
    ++pool->handed;
  }
  void OnCreate() override { hadLauncherOnCreate = launcher != nullptr; }
};

class Turret : public Component, public Injectable {
 public:
  // The default of 1 differs from the 5 and 8.5 that the scene test expects, so a range that was
  // not read from the files would show up there.
  float _range = 1;
  Ref<Transform> _barrel;
  Launcher* launcher = nullptr;
  bool injectedBeforeCreate = false;
  bool hadLauncherOnCreate = false;
  void Inject(Injector& in) override {
    injectedBeforeCreate = !IsCreated();
    in.Into(launcher);
  }
  void OnCreate() override { hadLauncherOnCreate = launcher != nullptr; }
};

class Watcher : public Component {
 public:
  Ref<SceneObject> _watched;
  Ref<Turret> _turret;
};

// Binds scene components by class name and makes the shell pool on first need.
class NameFinder : public Component, public Installer {
 public:
  // Filled from the scene file. Each entry has to match the name under which a component class is
  // registered, since the same string is used for the scene search and for the registry lookup.
  std::vector<std::string> classNames;
  void InstallBindings(Injector& in) override {
    // A name with no component in the scene is passed over without an error. For a component that
    // is found, binding makes it available to others, and queueing gets its own Inject called.
    for (const auto& name : classNames)
      if (Component* c = in.FindComponentByClassName(name)) {
        in.BindComponent(*Registry::Find(name), *c);
        in.QueueForInjection(*c);
      }
    // Stands outside the loop, so the pool is bound once however many class names are listed, even
    // when there are none.
    in.BindSingle<ShellPool>();
  }
};

// Asks for a ShellPool, which NameFinder is the one to bind. In a scene without that installer the
// request fails, which produces the last message in the table of broken files.
class NeedsPool : public Component, public Injectable {
 public:
  void Inject(Injector& in) override { in.Get<ShellPool>(); }
};

SALVO_ASSET(ArenaSettings) {
  t.Field("gravity", &ArenaSettings::gravity);
  t.Field("shell", &ArenaSettings::shell);
}
SALVO_COMPONENT(Counter) {
  t.Field("count", &Counter::count);
  // Operations are the methods that an event list in a file can call by name. Add takes no
  // argument, so a call that supplies one is refused at load; AddAmount takes a number.
  t.Operation("Add", &Counter::Add);
  t.Operation("AddAmount", &Counter::AddAmount);
}
SALVO_COMPONENT(Launcher) {
  // Required turns an unset reference into a load error. Setting _shootPoint but leaving out
  // _shellTemplate fails with "a required reference is not set", whereas _settings has no such
  // mark.
  t.Field("_shootPoint", &Launcher::_shootPoint).Required();
  t.Field("_shellTemplate", &Launcher::_shellTemplate).Required();
  t.Field("_settings", &Launcher::_settings);
  // Registering the event list as a field lets the file wire it. Its entries hold a target id, an
  // operation name and an optional argument, and errors name the entry by index, as in
  // 'onFired[0]'.
  t.Field("onFired", &Launcher::onFired);
}
SALVO_COMPONENT(Shell) { t.Field("_body", &Shell::_body).Required(); }
SALVO_COMPONENT(Turret) {
  t.Field("_range", &Turret::_range);
  t.Field("_barrel", &Turret::_barrel);
}
SALVO_COMPONENT(Watcher) {
  t.Field("_watched", &Watcher::_watched);
  t.Field("_turret", &Watcher::_turret);
}
SALVO_COMPONENT(NameFinder) { t.Field("classNames", &NameFinder::classNames); }
SALVO_COMPONENT(NeedsPool) {}

}  // namespace scenetest

namespace {

using namespace engine;
using namespace scenetest;

class SceneFilesTest : public testing_support::EngineTest {
 protected:
  // The test bodies load "Arena" by name, so the content directory and the scene builder have to
  // be in place before they start. The last call permits scenes that no build list names.
  SceneFilesTest() {
    Resources::SetContentDir(testing_support::SourceDir() / "tests/engine/assets/content");
    SceneFiles::InstallSceneBuilder(*engine);
    engine->SetAllowScenesOutsideBuildList(true);
  }
  // Resources is reached through static calls and so outlives a single test. Clearing it here,
  // before the base fixture is destroyed, keeps one test's loaded assets out of the next.
  ~SceneFilesTest() override { Resources::Clear(); }
};

TEST_F(SceneFilesTest, SceneWithPrefabInstancesLoadsInjectedWithReferencesResolved) {
  Scene& s = engine->LoadSceneNow("Arena");
  // Two frames are needed for the launcher to fire. The third shows that it does not fire again: a
  // second shot would make handed 2 and the score 6.
  Frames(3);

  auto* launcher = s.Find("Launcher")->GetComponent<Launcher>();
  ASSERT_NE(launcher, nullptr);
  // Compares addresses, so the reference has to lead to the very transform in this scene and not
  // to an equal one elsewhere.
  EXPECT_EQ(launcher->_shootPoint.Get(), &s.Find("Launcher/Muzzle")->GetTransform());
  EXPECT_EQ(launcher->container, &s.Service<Injector>());  // queued by the finder
  ASSERT_TRUE(launcher->_settings);
  EXPECT_FLOAT_EQ(launcher->_settings->gravity, -9.5f);
  EXPECT_EQ(launcher->_settings->shell.Root(), launcher->_shellTemplate.Root());  // one loaded template

  // Two instances of one prefab: each one's inner reference points into itself.
  auto* left = s.Find("Left")->GetComponent<Turret>();
  auto* right = s.Find("Right")->GetComponent<Turret>();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->_barrel.Get(), &s.Find("Left/Barrel")->GetTransform());
  EXPECT_EQ(right->_barrel.Get(), &s.Find("Right/Barrel")->GetTransform());
  EXPECT_FLOAT_EQ(left->_range, 5.0f);
  EXPECT_FLOAT_EQ(right->_range, 8.5f);  // overridden
  EXPECT_EQ(s.Find("Left")->GetTransform().Position(), Vector3(-5, 0, 0));
  EXPECT_NEAR(s.Find("Right")->GetTransform().EulerAngles().y, 90.0f, 1e-3);
  // The barrel heights differ, 3 on the right and 1 on the left, as do the active flags of the
  // tips. An override on an inner object must therefore change its own instance and leave its
  // sibling and the shared template alone.
  EXPECT_EQ(s.Find("Right/Barrel")->GetTransform().LocalPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(s.Find("Left/Barrel")->GetTransform().LocalPosition(), Vector3(0, 1, 0));
  EXPECT_FALSE(s.Find("Right/Barrel/Tip")->ActiveSelf());
  EXPECT_TRUE(s.Find("Left/Barrel/Tip")->ActiveSelf());

  // Injection came before creation, everywhere.
  for (Turret* t : {left, right}) {
    EXPECT_TRUE(t->injectedBeforeCreate);
    EXPECT_TRUE(t->hadLauncherOnCreate);
    EXPECT_EQ(t->launcher, launcher);
  }
  // References into prefab instances by id path, and to a component by its object.
  auto* watcher = s.Find("Watcher")->GetComponent<Watcher>();
  EXPECT_EQ(watcher->_watched.Get(), s.Find("Right/Barrel"));
  EXPECT_EQ(watcher->_turret.Get(), left);

  // On its second frame the launcher copied the shell through the container.
  SceneObject* shell = launcher->lastShell.Get();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->GetScene(), &s);
  auto* sc = shell->GetComponent<Shell>();
  EXPECT_TRUE(sc->IsCreated());
  EXPECT_TRUE(sc->injectedBeforeCreate);
  EXPECT_TRUE(sc->hadLauncherOnCreate);
  EXPECT_EQ(sc->launcher, launcher);
  EXPECT_EQ(sc->pool->handed, 1);
  // The copy's reference has to be moved over to the copy's own child. The next check compares it
  // with the template's child, which is where a plain copy of the pointer would still lead.
  EXPECT_EQ(sc->_body.Get(), &shell->GetTransform().GetChild(0)->GetSceneObject().GetTransform());
  EXPECT_NE(sc->_body.Get(), launcher->_shellTemplate.Root()->GetTransform().GetChild(0));
  EXPECT_EQ(shell->GetTransform().Position(), Vector3(0, 2, -9));
  // The wired event list ran: AddAmount(2) then Add().
  EXPECT_EQ(s.Find("Score")->GetComponent<Counter>()->count, 3);
}

// Writes a scene, reads the text back and writes it again, then compares the two texts. No frame
// runs before the first write, so the launcher has not fired and no copied shell is in the scene.
TEST_F(SceneFilesTest, WrittenSceneReadsBackTheSame) {
  Scene& s = engine->LoadSceneNow("Arena");
  const std::string once = SceneFiles::WriteScene(s);
  auto again = SceneFiles::ReadScene(*engine, once, "Copy", -1, "written.json");
  EXPECT_EQ(SceneFiles::WriteScene(*again), once);
  // Equal texts alone would not reveal a writer that drops the same data both times. These
  // searches make sure that the overridden range and the template, written by prefab name, are
  // really in the text.
  EXPECT_NE(once.find("\"_range\": 8.5"), std::string::npos);
  EXPECT_NE(once.find("\"_shellTemplate\": \"Shell\""), std::string::npos);
}

TEST_F(SceneFilesTest, BrokenFilesFailWithOneMessageAndLeaveNothing) {
  // Each case pairs one faulty text with the whole message it must give. Most messages start with
  // the file name handed to ReadScene, followed by the object path, component and field; the
  // injection failure starts with the scene name instead.
  struct Case {
    const char* text;
    // Compared as a whole, so any change of wording breaks the case. In the first one the text has
    // 13 characters, which is why the parser reports the unexpected end at column 14. An object
    // without a name is reported under its prefab's name, as with 'Turret'.
    const char* message;
  } cases[] = {
      {"{\"objects\": [", "bad.json: not valid JSON (parse error at line 1, column 14: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Countr"}]}]})",
       "bad.json: object 'A': unknown component type 'Countr'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"cont": 1}}]}]})",
       "bad.json: object 'A', component Counter, field 'cont': Counter has no field 'cont'"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Counter", "fields": {"count": "x"}}]}]}]})",
       "bad.json: object 'A/B', component Counter, field 'count': expected an integer, got a string"},
      {R"({"objects": [{"name": "W", "components": [{"type": "Watcher", "fields": {"_watched": 99}}]}]})",
       "bad.json: object 'W', component Watcher, field '_watched': no object with the id 99 in this file"},
      {R"({"objects": [{"id": 1, "name": "W", "components": [{"type": "Watcher", "fields": {"_turret": 1}}]}]})",
       "bad.json: object 'W', component Watcher, field '_turret': 'W' has no Turret"},
      {R"({"objects": [{"id": 1, "name": "L", "components": [{"type": "Launcher", "fields": {"_shootPoint": 1}}]}]})",
       "bad.json: object 'L', component Launcher, field '_shellTemplate': a required reference is not set"},
      {R"({"objects": [{"name": "P", "prefab": "Nope"}]})", "bad.json: object 'P': there is no prefab named 'Nope'"},
      {R"({"objects": [{"id": 1, "prefab": "Turret", "overrides": [{"object": 7, "active": false}]}]})",
       "bad.json: object 'Turret': the override names the inner id 7, which the prefab does not have"},
      {R"({"objects": [{"id": 1, "prefab": "Turret", "overrides": [{"component": "Turret", "fields": {"_range": true}}]}]})",
       "bad.json: object 'Turret', component Turret, field '_range': expected a number, got a bool"},
      {R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})",
       "bad.json: object 'B': the id 1 is used twice (also by 'A')"},
      {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
       "bad.json: object 'A', component Transform, field 'position': expected a Vector3 (an array of 3 numbers), got an array"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Counter", "fields": {"count": 3000000000}}]}]})",
       "bad.json: object 'A', component Counter, field 'count': 3000000000 is out of range (-2147483648 to 2147483647)"},
      {R"({"objects": [{"name": "A", "layer": 40}]})", "bad.json: object 'A': \"layer\" must be an integer from 0 to 31"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: object 'A': unknown member \"colour\""},
      {R"({"objects": [{"id": 4, "name": "A", "components": [{"type": "Counter"}]}, {"name": "S", "components": [{"type": "Launcher", "fields": {"onFired": [{"target": 4, "operation": "Add", "argument": 1}]}}]}]})",
       "bad.json: object 'S', component Launcher, field 'onFired[0]': operation 'Add' takes no argument, the call gives a number"},
      {R"({"objects": [{"name": "N", "components": [{"type": "NeedsPool"}]}]})",
       "Scene 'Bad': NeedsPool on 'N' cannot be injected: nothing binds ShellPool"},
  };
  Scene* before = engine->ActiveScene();
  // Taken before the loop as the baseline. After each failure the number must be back at this
  // value, which proves that Counters built before the error was found were destroyed as the
  // exception unwound.
  const int counters = Counter::alive;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SceneFiles::ReadScene(*engine, c.text, "Bad", -1, "bad.json");
      // A non-fatal failure, so a text that loads by mistake is reported and the remaining cases
      // still run.
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(Counter::alive, counters);  // nothing of the file is left
  }
  EXPECT_EQ(engine->ActiveScene(), before);
  EXPECT_EQ(engine->Scenes().size(), 2u);  // the test scene and the kept scene
}

TEST_F(SceneFilesTest, SelfContainingPrefabsAndRunawayNestingAreRefused) {
  try {
    SceneFiles::ReadScene(*engine, R"({"objects": [{"prefab": "Loop"}]})", "Bad", -1, "bad.json");
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    const std::string m = e.what();
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests for a prefix. The scene's message wraps the one from the prefab file, which the next
    // check looks for.
    EXPECT_EQ(m.rfind("bad.json: object 'Loop': prefab 'Loop' does not load: ", 0), 0u) << m;
    EXPECT_NE(m.find("Loop.json: the prefab contains itself"), std::string::npos) << m;
  }
  // Builds 5000 objects, each the child of the one before. Every opening adds an object and an
  // array, so "]}" is needed 5000 times, plus once for the outer pair. That is far above the limit
  // of 128, and the refusal has to arrive as an ordinary Error.
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) deep += R"({"name": "n", "children": [)";
  for (int i = 0; i < 5000; ++i) deep += "]}";
  deep += "]}";
  try {
    SceneFiles::ReadScene(*engine, deep, "Deep", -1, "deep.json");
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("objects nest deeper than 128 levels"), std::string::npos);
  }
}

TEST_F(SceneFilesTest, SceneLoadFailuresKeepTheOpenScene) {
  Scene& arena = engine->LoadSceneNow("Arena");
  EXPECT_THROW(engine->LoadSceneNow("Missing"), Error);
  EXPECT_EQ(engine->ActiveScene(), &arena);
  // Through the deferred load the failure is logged and the scene stays.
  LogCapture log;
  // The deferred load accepts the request and returns true although the file does not exist; the
  // failure appears in the next frame. The log capture starts after the direct attempt above, so
  // exactly one error is expected.
  EXPECT_TRUE(engine->LoadScene("Missing"));
  Frames(1);
  EXPECT_EQ(engine->ActiveScene(), &arena);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Missing.json does not exist"), std::string::npos) << log.Errors()[0];
}

TEST_F(SceneFilesTest, BuildListNamesExistingScenesBootFirst) {
  const auto file = temp.Path() / "build.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before ReadBuildList opens it. Each later write truncates the file, so the lists do not add
  // up.
  std::ofstream(file) << R"({"scenes": ["Arena"]})";
  EXPECT_EQ(SceneFiles::ReadBuildList(file), std::vector<std::string>{"Arena"});
  std::ofstream(file) << R"({"scenes": ["Arena", "Nowhere"]})";
  try {
    SceneFiles::ReadBuildList(file);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("scene 'Nowhere' has no file"), std::string::npos) << e.what();
  }
  // A list without scenes is well-formed JSON but is still refused.
  std::ofstream(file) << R"({"scenes": []})";
  EXPECT_THROW(SceneFiles::ReadBuildList(file), Error);
}

}  // namespace
