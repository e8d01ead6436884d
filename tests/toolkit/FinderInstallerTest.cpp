// Binding scene components by class name, and an object kept across scene loads.

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "tests/support/TestSupport.h"
#include "toolkit/services/FinderInstaller.h"
#include "toolkit/services/IInitializable.h"
#include "toolkit/ui/KeepAcrossScenes.h"

#include <gtest/gtest.h>

namespace findertest {
// A single scene component that others receive by injection.
class Wheel : public engine::Component, public IInitializable, public engine::Injectable {
 public:
  // Counted rather than flagged, so that a second call shows up in the test.
  void Init() override { ++inits; }
  void Inject(engine::Injector& in) override {
    ++injections;
    // Asks the container for itself; the test compares the address with the scene's own Injector
    // service.
    container = &in.Get<engine::Injector>();
  }
  int inits = 0, injections = 0;
  engine::Injector* container = nullptr;
};
class User : public engine::Component, public engine::Injectable {
 public:
  // Fills the reference from the container, which works only if Wheel was bound before this object
  // is injected.
  void Inject(engine::Injector& in) override { in.Into(wheel); }
  engine::Ref<Wheel> wheel;
};
// Registers the class, which lets the finder look it up by the name "Wheel".
SALVO_COMPONENT(Wheel) {}
SALVO_COMPONENT(User) {}
}  // namespace findertest

namespace {

using namespace engine;

class FinderTest : public testing_support::EngineTest {};

TEST_F(FinderTest, BindsFoundComponentsByClassNameAndSkipsTheRest) {
  engine->SetAllowScenesOutsideBuildList(true);
  engine->SetSceneBuilder([](Engine& e, const std::string& name, int index) {
    auto s = std::make_unique<Scene>(e, name, index);
    auto& finder = s->CreateObject("Finder").AddComponent<Brassworks::Utilities::FinderInstaller>();
    // Unknown names stand on both sides of the real one. If the first ended the search or threw,
    // Wheel would not be bound; the last must be skipped as well.
    finder.classNames = {"NoSuchClass", "Wheel", "FinderInstallerTestMissing"};
    SceneObject& hidden = s->CreateObject("Hidden");
    hidden.SetActive(false);  // inactive objects are searched too
    s->CreateObject("Wheel", &hidden.GetTransform()).AddComponent<findertest::Wheel>();
    s->CreateObject("User").AddComponent<findertest::User>();
    // Comes after the objects are made, because the finder can bind only components that already
    // exist in the scene.
    s->Service<Injector>().InstallAndInject();
    return s;
  });
  Scene& s = engine->LoadSceneNow("Found");
  // True includes inactive objects; without it the wheel below "Hidden" would be missed.
  auto* wheel = engine->FindObjectOfType<findertest::Wheel>(true);
  auto* user = engine->FindObjectOfType<findertest::User>(true);
  EXPECT_EQ(user->wheel.Get(), wheel);
  // The finder bound the wheel and its Init ran a single time.
  EXPECT_EQ(wheel->inits, 1);
  EXPECT_EQ(wheel->injections, 1);  // queued and in the scene: injected once
  EXPECT_EQ(wheel->container, &s.Service<Injector>());
}

TEST_F(FinderTest, KeptObjectSurvivesASceneLoad) {
  engine->SetAllowScenesOutsideBuildList(true);
  engine->SetSceneBuilder([](Engine& e, const std::string& name, int index) {
    auto s = std::make_unique<Scene>(e, name, index);
    // Only "First" makes a keeper, so the one found after "Second" loads must be the original
    // object and not a new copy.
    if (name == "First") s->CreateObject("Music").AddComponent<Brassworks::Utilities::KeepAcrossScenes>();
    s->CreateObject("Stuff");
    return s;
  });
  engine->LoadSceneNow("First");
  Frames(1);
  // Unlike LoadSceneNow, which returns the loaded scene, LoadScene is followed by a frame before
  // the new scene is checked.
  ASSERT_TRUE(engine->LoadScene("Second"));
  Frames(1);
  EXPECT_EQ(engine->ActiveScene()->Name(), "Second");
  auto kept = engine->FindObjectsOfType<Brassworks::Utilities::KeepAcrossScenes>();
  ASSERT_EQ(kept.size(), 1u);
  // The kept object belongs to the engine's separate kept scene, not to the active one, so
  // replacing the active scene leaves it alone.
  EXPECT_EQ(kept[0]->GetScene(), &engine->KeptScene());
  EXPECT_EQ(engine->ActiveScene()->Find("Stuff")->GetScene(), engine->ActiveScene());
}

}  // namespace
