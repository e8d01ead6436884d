// The injection container: installers, single instances, injection before creation, copies.

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/inject/Injector.h"
#include "tests/support/TestSupport.h"

namespace injtest {

struct Pool {
  // Shared by the whole test program, so a test that checks it must reset it first.
  static inline int made = 0;
  Pool() { ++made; }
  int handed = 0;
};

class Wheel : public engine::Component {};

// Receives the wheel and the pool; remembers whether its creation handler had run by then.
class User : public engine::Component, public engine::Injectable {
 public:
  engine::Ref<Wheel> wheel;
  Pool* pool = nullptr;
  engine::Injector* container = nullptr;
  bool injectedBeforeCreate = false;
  int injections = 0;
  bool needsMissing = false;
  // Each Into call fills a member according to its type. Asking for Pool* fails on purpose: Setup
  // binds Pool, and the pointer type counts as a different one.
  void Inject(engine::Injector& in) override {
    ++injections;
    injectedBeforeCreate = !IsCreated();
    in.Into(wheel);
    in.Into(pool);
    container = &in.Get<engine::Injector>();
    if (needsMissing) in.Get<Pool*>();
  }
  // Records whether the wheel was already there when creation ran, which is the order the tests
  // depend on.
  void OnCreate() override { sawWheelOnCreate = wheel.Get() != nullptr; }
  bool sawWheelOnCreate = false;
};

class Setup : public engine::Component, public engine::Installer {
 public:
  // Both lookups are dereferenced, so the scene must contain a Wheel and its class must be
  // registered. The pool is only bound here; the first request for it makes the instance.
  void InstallBindings(engine::Injector& in) override {
    in.BindComponent(*engine::Registry::Find("Wheel"), *in.FindComponentByClassName("Wheel"));
    in.BindSingle<Pool>();
  }
};

// No fields to list, but the registration is still needed: Setup finds the wheel's type by this
// name.
SALVO_COMPONENT(Wheel) {}
SALVO_COMPONENT(User) {}
SALVO_COMPONENT(Setup) {}

}  // namespace injtest

namespace {

using namespace engine;
using injtest::User;

class InjectorTest : public testing_support::EngineTest {
 protected:
  // Scene "Built": a setup object, a wheel, and a user (inactive when asked).
  void UseBuilder(bool userNeedsMissing) {
    engine->SetAllowScenesOutsideBuildList(true);
    // The flag is captured by value because the builder runs later, during a scene load, when
    // UseBuilder has already returned.
    engine->SetSceneBuilder([userNeedsMissing](Engine& e, const std::string& name, int index) {
      auto s = std::make_unique<Scene>(e, name, index);
      s->CreateObject("Setup").AddComponent<injtest::Setup>();
      s->CreateObject("Wheel").AddComponent<injtest::Wheel>();
      SceneObject& u = s->CreateObject("User");
      u.AddComponent<User>().needsMissing = userNeedsMissing;
      // A child of the user, so that it can be found as "User/Hidden" and injection has to reach
      // below the top level.
      SceneObject& hidden = s->CreateObject("Hidden", &u.GetTransform());
      hidden.AddComponent<User>();
      hidden.SetActive(false);
      // Comes after the last object is added: the installer looks up the wheel, and both users
      // must exist to be injected.
      s->Service<Injector>().InstallAndInject();
      return s;
    });
  }
};

TEST_F(InjectorTest, SceneComponentsAreInjectedBeforeCreationAndLazySinglesMadeOnce) {
  UseBuilder(false);
  // Other tests build the same scene and raise the count, so it starts again from zero here.
  injtest::Pool::made = 0;
  Scene& s = engine->LoadSceneNow("Built");
  Frames(2);
  User* u = s.Find("User")->GetComponent<User>();
  User* hidden = s.Find("User/Hidden")->GetComponent<User>();
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->IsCreated());
  EXPECT_TRUE(u->injectedBeforeCreate);
  EXPECT_TRUE(u->sawWheelOnCreate);
  EXPECT_EQ(u->wheel.Get(), s.Find("Wheel")->GetComponent<injtest::Wheel>());
  EXPECT_EQ(u->container, &s.Service<Injector>());
  // Inactive objects are injected too; the lazily made pool is one instance.
  EXPECT_EQ(hidden->injections, 1);
  EXPECT_FALSE(hidden->IsCreated());
  EXPECT_EQ(hidden->pool, u->pool);
  // Two users asked for the pool, yet its constructor ran once.
  EXPECT_EQ(injtest::Pool::made, 1);
}

TEST_F(InjectorTest, CopyThroughTheContainerInjectsTheCopyBeforeItsCreation) {
  UseBuilder(false);
  Scene& s = engine->LoadSceneNow("Built");
  SceneObject& original = *s.Find("User");
  SceneObject& copy = s.Service<Injector>().Copy(original, {.position = Vector3(1, 2, 3)});
  User* c = copy.GetComponent<User>();
  EXPECT_NE(c, original.GetComponent<User>());
  EXPECT_TRUE(c->IsCreated());
  EXPECT_TRUE(c->injectedBeforeCreate);
  EXPECT_TRUE(c->sawWheelOnCreate);
  EXPECT_EQ(c->injections, 2);  // the original's count is copied, then the copy is injected once
  EXPECT_EQ(copy.GetTransform().Position(), Vector3(1, 2, 3));
  // A plain copy is not injected again.
  SceneObject& plain = engine->Copy(original);
  // The 1 is the original's count carried over; a second injection would have made it 2.
  EXPECT_EQ(plain.GetComponent<User>()->injections, 1);
}

TEST_F(InjectorTest, MissingBindingFailsTheLoadNamingComponentAndType) {
  UseBuilder(false);
  Scene& before = engine->LoadSceneNow("Built");
  // Swaps the builder only after the first scene is open, so the failing load has a scene to leave
  // in place.
  UseBuilder(true);
  try {
    engine->LoadSceneNow("Other");
    // Reached only when the load does not throw; without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Scene 'Other': User on 'User' cannot be injected: nothing binds Pool*");
  }
  // The scene open before stays.
  EXPECT_EQ(engine->ActiveScene(), &before);
  EXPECT_NE(before.Find("User"), nullptr);
}

}  // namespace
