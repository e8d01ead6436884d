// Copies of hierarchies: references in registered fields that point into the original are
// re-pointed at the copy, however the component copies itself.

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace copytest {

using namespace engine;

// A record nested in a component field, so that the copy has to descend one level to find these
// references.
struct Wiring {
  SALVO_REFLECT(Wiring);

 public:
  Ref<Transform> point;
  std::vector<Ref<SceneObject>> marks;
};

// References to its own hierarchy and to outside objects, in every shape a field takes.
class Linker : public Component {
  SALVO_REFLECT(Linker);

 public:
  Ref<SceneObject> child;
  Ref<Transform> outside;
  Ref<Linker> peer;
  std::vector<Ref<SceneObject>> list;
  Wiring wiring;
  // Holds its target as a component reference and the operation by name, so the target needs
  // re-pointing just as a plain reference does.
  EventList<> onFire;
  int value = 0;
  void Fire() { ++fired; }
  // Tells which Linker an event reached: the copied one or the original.
  int fired = 0;
};

// Copies its list by hand, one entry at a time: the list's storage moves while it fills.
class Collector : public Component {
  SALVO_REFLECT(Collector);

 public:
  Collector() = default;
  // Nothing reserves room, so push_back moves the entries to new storage as the list grows, and an
  // address noted for an early entry goes stale.
  Collector(const Collector& o) : Component(o) {
    for (const auto& r : o.targets) targets.push_back(r);
  }
  std::vector<Ref<SceneObject>> targets;
};

SALVO_RECORD(Wiring) {
  t.Field("point", &Wiring::point);
  t.Field("marks", &Wiring::marks);
}
// References are found through these registrations, so a reference field left out here would not
// be covered by the test. "Fire" must match the name used in the persistent call below.
SALVO_COMPONENT(Linker) {
  t.Field("child", &Linker::child);
  t.Field("outside", &Linker::outside);
  t.Field("peer", &Linker::peer);
  t.Field("list", &Linker::list);
  t.Field("wiring", &Linker::wiring);
  t.Field("onFire", &Linker::onFire);
  t.Field("value", &Linker::value);
  t.Operation("Fire", &Linker::Fire);
}
SALVO_COMPONENT(Collector) { t.Field("targets", &Collector::targets); }

class CopyTest : public testing_support::EngineTest {};

TEST_F(CopyTest, ReferencesIntoTheOriginalPointIntoTheCopyAndOthersStay) {
  SceneObject& outside = Make("Outside");
  SceneObject& shell = Make("Shell");
  SceneObject& fuse = Make("Fuse", &shell.GetTransform());
  Linker& l = shell.AddComponent<Linker>();
  Linker& fuseLinker = fuse.AddComponent<Linker>();
  l.child = &fuse;
  l.outside = &outside.GetTransform();
  l.peer = &fuseLinker;
  // One entry inside the hierarchy and one outside, to show that the choice is made for each entry
  // and not for the list as a whole.
  l.list = {Ref<SceneObject>(&fuse), Ref<SceneObject>(&outside)};
  l.wiring.point = &fuse.GetTransform();
  l.wiring.marks = {Ref<SceneObject>(&shell), Ref<SceneObject>(&outside)};
  l.onFire.AddPersistentCall({Ref<Component>(&fuseLinker), "Fire", {}, false, nullptr});
  l.value = 7;
  // Closes a cycle between parent and child: when one of the two is copied, the other's copy may
  // not exist yet, so both directions are checked.
  fuseLinker.peer = &l;

  SceneObject& copy = engine->Copy(shell, {.position = Vector3(5, 0, 0)});
  Linker* cl = copy.GetComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  SceneObject* copyFuse = copy.Child(0);
  ASSERT_NE(copyFuse, nullptr);
  Linker* copyFuseLinker = copyFuse->GetComponent<Linker>();
  EXPECT_EQ(cl->child.Get(), copyFuse) << "inner reference points into the copy";
  EXPECT_EQ(cl->outside.Get(), &outside.GetTransform()) << "outer reference is kept";
  EXPECT_EQ(cl->peer.Get(), copyFuseLinker);
  EXPECT_EQ(copyFuseLinker->peer.Get(), cl);
  // Stops the test here if the size is wrong, since the next lines index the list.
  ASSERT_EQ(cl->list.size(), 2u);
  EXPECT_EQ(cl->list[0].Get(), copyFuse);
  EXPECT_EQ(cl->list[1].Get(), &outside);
  EXPECT_EQ(cl->wiring.point.Get(), &copyFuse->GetTransform()) << "inside a record";
  EXPECT_EQ(cl->wiring.marks[0].Get(), &copy);
  EXPECT_EQ(cl->wiring.marks[1].Get(), &outside);
  // Invoking the copy's list must raise the count on the copied fuse only; a target left on the
  // original would show up in fuseLinker.fired.
  cl->onFire.Invoke();
  EXPECT_EQ(copyFuseLinker->fired, 1) << "an event list's target inside the copy";
  EXPECT_EQ(fuseLinker.fired, 0);
  EXPECT_EQ(cl->value, 7);
  EXPECT_NEAR(glm::distance(copy.GetTransform().Position(), Vector3(5, 0, 0)), 0.0f, 1e-5f);
  EXPECT_EQ(copy.GetScene(), scene);
  EXPECT_TRUE(copy.ActiveInHierarchy());
  EXPECT_TRUE(cl->IsCreated());
  // The original is untouched.
  EXPECT_EQ(l.child.Get(), &fuse);
  EXPECT_EQ(l.wiring.point.Get(), &fuse.GetTransform());
}

TEST_F(CopyTest, AHandWrittenCopyThatMovesItsReferencesIsRepointedToo) {
  SceneObject& root = Make("Root");
  std::vector<SceneObject*> parts;
  // Nine entries are enough for the growing list in Collector's copy constructor to change its
  // storage while it fills.
  for (int i = 0; i < 9; ++i) parts.push_back(&Make("Part" + std::to_string(i), &root.GetTransform()));
  Collector& c = root.AddComponent<Collector>();
  for (SceneObject* p : parts) c.targets.emplace_back(p);
  SceneObject& copy = engine->Copy(root);
  const Collector* cc = copy.GetComponent<Collector>();
  ASSERT_EQ(cc->targets.size(), parts.size());
  // Parts were created in order under the root, so target i must be child i of the copy; a stale
  // or swapped reference fails at its own index.
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(cc->targets[i].Get(), copy.Child(i)) << i;
}

}  // namespace copytest
