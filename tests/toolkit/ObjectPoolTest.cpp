// The object pool: first-in first-out reuse per kind, copies through the container, placing,
// returning, and the example spawner on the frame loop.

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "tests/support/TestSupport.h"
#include "toolkit/services/ExampleObjectRemover.h"
#include "toolkit/services/ExampleObjectsSpawner.h"
#include "toolkit/services/ObjectPoolController.h"
#include "toolkit/services/ObjectPoolInstaller.h"
#include "toolkit/services/PoolableObjectInfo.h"

#include <gtest/gtest.h>

namespace pooltest {
// Part of the pooled template: remembers that the container filled it.
class Marker : public engine::Component, public engine::Injectable {
 public:
  // Kind() leaves this field null on the template, so a copy whose pool points at the scene's
  // controller was filled by the container when the pool made it.
  void Inject(engine::Injector& in) override { pool = &in.Get<Brassworks::ObjectPool::ObjectPoolController>(); }
  Brassworks::ObjectPool::ObjectPoolController* pool = nullptr;
};
SALVO_COMPONENT(Marker) {}
}  // namespace pooltest

namespace {

using namespace engine;
using namespace Brassworks::ObjectPool;

// Tests work in a fixed order: set populate if the scene needs more objects, call Load(), then use
// pool, which is null until then.
class PoolTest : public testing_support::EngineTest {
 protected:
  // The builder only runs when Load() asks for a scene. It captures this, so it sees whatever
  // populate holds at that moment.
  void SetUp() override {
    engine->SetAllowScenesOutsideBuildList(true);
    engine->SetSceneBuilder([this](Engine& e, const std::string& name, int index) {
      auto s = std::make_unique<Scene>(e, name, index);
      s->CreateObject("Pool").AddComponent<ObjectPoolInstaller>();
      // This has to come before InstallAndInject(), so that the objects a test adds are already in
      // the scene when the container fills it.
      if (populate) populate(*s);
      s->Service<Injector>().InstallAndInject();
      return s;
    });
  }
  // The controller comes from the loaded scene's own container, so the pointer is good only as
  // long as that scene.
  void Load() {
    Scene& s = engine->LoadSceneNow("Pooled");
    pool = &s.Service<Injector>().Get<ObjectPoolController>();
  }
  // Each call makes a new data asset with a new template, even for a repeated name. The template
  // stands at height 5 rather than at the origin, so a copy left at its template's place can be
  // told from one that was reset.
  static AssetRef<PoolableObjectData> Kind(const std::string& name) {
    auto root = SceneObject::CreateDetached(name);
    root->AddComponent<pooltest::Marker>();
    root->GetTransform().SetPosition({0, 5, 0});
    auto d = std::make_shared<PoolableObjectData>();
    d->SetName(name);
    // The template takes over the object and holds it as const, and root is empty after the move.
    // Components and position therefore have to be set before this line.
    d->SetTemplate(Prefab(std::shared_ptr<const SceneObject>(std::move(root)), name));
    return AssetRef<PoolableObjectData>(d);
  }

  // Optional extra scene content. When it is empty, the scene holds just the pool's installer.
  std::function<void(Scene&)> populate;
  ObjectPoolController* pool = nullptr;
};

TEST_F(PoolTest, NewCopiesAreMarkedAndInjectedAndReturnedObjectsComeBackFirstInFirstOut) {
  Load();
  const auto coin = Kind("Coin");
  SceneObject& a = pool->GetObject(coin, true);
  auto* info = a.GetComponent<PoolableObjectInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Data, coin);
  EXPECT_EQ(a.GetComponent<pooltest::Marker>()->pool, pool);  // copied through the container
  EXPECT_EQ(a.GetTransform().Position(), Vector3(0, 5, 0));   // at the template's own place
  EXPECT_TRUE(a.ActiveInHierarchy());

  SceneObject& b = pool->GetObject(coin, true);
  SceneObject& c = pool->GetObject(coin, true);
  EXPECT_NE(&a, &b);
  // The order of this loop is what the next three requests are checked against: a went in first
  // and must come out first.
  for (SceneObject* o : {&a, &b, &c}) pool->ReturnObject(*o);
  EXPECT_EQ(pool->QueuedCount(coin), 3u);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(&pool->GetObject(coin, true), &a);
  EXPECT_EQ(&pool->GetObject(coin, true), &b);
  EXPECT_EQ(&pool->GetObject(coin, true), &c);
  EXPECT_NE(&pool->GetObject(coin, true), &c);  // queue empty: a new copy

  // Two assets naming the same template are two kinds.
  const auto other = AssetRef<PoolableObjectData>(std::make_shared<PoolableObjectData>(*coin));
  // a has to be waiting in coin's queue here. With that queue empty, a request for either kind
  // would make a new copy and the check below would prove nothing.
  pool->ReturnObject(a);
  EXPECT_NE(&pool->GetObject(other, true), &a);
}

TEST_F(PoolTest, PlacingAndReturning) {
  Load();
  const auto coin = Kind("Coin");
  SceneObject& parent = engine->ActiveScene()->CreateObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});

  // Both flags are false, so the position counts from the parent and the object is handed out
  // switched off. With the parent at x 10, a local x of 1 gives a world x of 11.
  SceneObject& o = pool->GetObject(coin, {1, 2, 3}, false, false, &parent.GetTransform());
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_EQ(o.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(o.GetTransform().Position(), Vector3(11, 2, 3));  // relative to the parent

  // Returning keeps the world position and moves it to the top level.
  pool->ReturnObject(o);
  EXPECT_EQ(o.GetTransform().Parent(), nullptr);
  EXPECT_EQ(o.GetTransform().Position(), Vector3(11, 2, 3));

  // Here position and rotation are given in world space. The parent stands at x 10, so a position
  // taken as local would end at x 14 instead of 4.
  SceneObject& again = pool->GetObject(coin, {4, 0, 0}, true, {0, 90, 0}, true, true, &parent.GetTransform());
  EXPECT_EQ(&again, &o);
  EXPECT_TRUE(again.ActiveSelf());
  EXPECT_NEAR(glm::distance(again.GetTransform().Position(), Vector3(4, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(again.GetTransform().EulerAngles().y, 90.0f, 1e-3f);

  // An object the pool did not make ends inactive at the top level and is never handed out.
  SceneObject& stray = engine->ActiveScene()->CreateObject("Stray", &parent.GetTransform());
  pool->ReturnObject(stray);
  EXPECT_FALSE(stray.ActiveSelf());
  EXPECT_EQ(stray.GetTransform().Parent(), nullptr);
  // The only coin in the queue was taken out again above, so the queue is empty unless the stray
  // had slipped into it, in which case it would come back here.
  EXPECT_NE(&pool->GetObject(coin, true), &stray);
}

TEST_F(PoolTest, SpawnerTakesOneOfEachKindEverySpawnDelay) {
  const auto red = Kind("Red"), blue = Kind("Blue");
  populate = [&](Scene& s) {
    SceneObject& p0 = s.CreateObject("P0");
    p0.GetTransform().SetPosition({-2, 0, 0});
    SceneObject& p1 = s.CreateObject("P1");
    p1.GetTransform().SetPosition({2, 0, 0});
    auto& spawner = s.CreateObject("Spawner").AddComponent<ExampleObjectsSpawner>();
    // The fields are reached by their registered names, and the type given to Get must match the
    // field's. Renaming a field in the spawner has to be followed here, because the compiler does
    // not check these strings.
    const TypeInfo* type = Registry::Of(spawner);
    *type->FindField("spawnDelay")->Get<float>(spawner) = 0.5f;
    *type->FindField("datas")->Get<std::vector<AssetRef<PoolableObjectData>>>(spawner) = {red, blue};
    *type->FindField("positions")->Get<std::vector<Ref<Transform>>>(spawner) = {&p0.GetTransform(),
                                                                               &p1.GetTransform()};
  };
  Load();
  // Counts pooled objects through their info component. Kind() puts none on a template, so
  // templates cannot add to the number.
  auto count = [&](const std::string& name) {
    int n = 0;
    for (auto* info : engine->FindObjectsOfType<PoolableObjectInfo>())
      if (info->Data->Name() == name) ++n;
    return n;
  };
  Frames(1);  // first frame: the first pair
  EXPECT_EQ(count("Red"), 1);
  EXPECT_EQ(count("Blue"), 1);
  Frames(30);  // 0.5 s later: the second pair
  EXPECT_EQ(count("Red"), 2);
  EXPECT_EQ(count("Blue"), 2);
  // Kinds and positions are paired by index: Red comes first in both lists and lands at x -2, Blue
  // second at x 2. The loop covers both rounds, so the second pair must use the same places as the
  // first.
  for (auto* info : engine->FindObjectsOfType<PoolableObjectInfo>()) {
    const float x = info->GetTransform().Position().x;
    EXPECT_EQ(x, info->Data->Name() == "Red" ? -2.0f : 2.0f);
  }
}

TEST_F(PoolTest, RemoverGivesItsObjectBackAfterItsDelayFromEachHandOut) {
  Load();
  const auto kind = Kind("Bullet");
  // The template carries a remover with a delay of half a second.
  auto root = SceneObject::CreateDetached("Bullet");
  auto& remover = root->AddComponent<ExampleObjectRemover>();
  *Registry::Of(remover)->FindField("delay")->Get<float>(remover) = 0.5f;
  // The template is swapped before the first request, so no copy of the one Kind() built ever
  // enters the queue.
  kind->SetTemplate(Prefab(std::shared_ptr<const SceneObject>(std::move(root)), "Bullet"));

  SceneObject& o = pool->GetObject(kind, true);
  // At 60 frames a second, 20 frames are 0.33 s, short of the delay. The 12 that follow bring it
  // to 0.53 s, just past it.
  Frames(20);
  EXPECT_TRUE(o.ActiveSelf());
  Frames(12);
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_EQ(pool->QueuedCount(kind), 1u);
  EXPECT_EQ(&pool->GetObject(kind, true), &o);  // a fresh wait
  // This is 52 frames after the first hand-out but 20 after the second. The object is still
  // active, so the wait is counted from the latest hand-out.
  Frames(20);
  EXPECT_TRUE(o.ActiveSelf());
  Frames(12);
  EXPECT_FALSE(o.ActiveSelf());
}

}  // namespace
