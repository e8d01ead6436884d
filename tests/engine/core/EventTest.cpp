#include "engine/core/Event.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Listener {
  Event<int>* source = nullptr;
  std::vector<int> got;
  void On(int v) { got.push_back(v); }
  void OnceThenLeave(int v) {
    got.push_back(v);
    source->Remove(this, &Listener::OnceThenLeave);
  }
  void Other(int v) { got.push_back(-v); }
};

TEST(EventTest, AddAndRemoveByIdentity) {
  Event<int> e;
  Listener a, b;
  e.Add(&a, &Listener::On);
  e.Add(&a, &Listener::On);  // same identity: one subscription
  e.Add(&a, &Listener::Other);
  e.Add(&b, &Listener::On);
  e.Raise(1);
  EXPECT_EQ(a.got, (std::vector<int>{1, -1}));
  EXPECT_EQ(b.got, (std::vector<int>{1}));
  e.Remove(&a, &Listener::On);
  e.Raise(2);
  EXPECT_EQ(a.got, (std::vector<int>{1, -1, -2}));
  EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
}

TEST(EventTest, RemovalDuringRaiseWorksOnASnapshot) {
  Event<int> e;
  Listener self, later;
  self.source = &e;
  e.Add(&self, &Listener::OnceThenLeave);
  int lambdaCalls = 0;
  EventToken t = 0;
  t = e.Add([&](int) {
    ++lambdaCalls;
    e.Remove(t);
    e.Add(&later, &Listener::On);  // added during the raise: not called in this raise
  });
  e.Raise(5);
  EXPECT_EQ(self.got, (std::vector<int>{5}));
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_TRUE(later.got.empty());
  e.Raise(6);
  EXPECT_EQ(self.got, (std::vector<int>{5}));
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(later.got, (std::vector<int>{6}));
  EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, RaisingAnEmptyEventDoesNothingAndCopiesStartEmpty) {
  Event<int> e;
  e.Raise(1);
  Listener a;
  e.Add(&a, &Listener::On);
  Event<int> copy = e;
  EXPECT_TRUE(copy.Empty());
}

int g_hits = 0;
class Sub : public Component {
 public:
  void Hit() { ++g_hits; }
};

TEST(EventTest, HandlerOfADestroyedComponentIsSkipped) {
  Engine eng;
  Scene& s = eng.CreateScene("S");
  Event<> ev;
  Sub& sub = s.CreateObject("X").AddComponent<Sub>();
  ev.Add(&sub, &Sub::Hit);
  g_hits = 0;
  ev.Raise();
  EXPECT_EQ(g_hits, 1);
  eng.DestroyImmediate(sub.GetSceneObject());
  ev.Raise();  // must not call into freed memory
  EXPECT_EQ(g_hits, 1);
}

}  // namespace
