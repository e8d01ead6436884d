/*
 * Tests how events treat their subscribers: identity and removal, changes made while a raise is
 * running, and handlers whose owner or event is destroyed. A raise works on the handlers present
 * when it began, passing over those removed or destroyed since, while handlers added meanwhile
 * wait for the next raise. Handlers are given as an object with a member function, as a callable
 * removed by token, as a callable tied to an owner, or as a scoped connection. The tests read call
 * counts and recorded values to see who ran.
 */
#include "engine/core/Event.h"
#include "engine/core/Engine.h"
#include "tests/support/HeapAllocations.h"  // counts heap allocations: raising allocates nothing
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Listener {
  // Has to be set before OnceThenLeave is called, since that handler uses it to unsubscribe from
  // within the raise.
  Event<int>* source = nullptr;
  std::vector<int> got;
  void On(int v) { got.push_back(v); }
  void OnceThenLeave(int v) {
    got.push_back(v);
    source->Remove(this, &Listener::OnceThenLeave);
  }
  // Stores the value negated so that one list shows which handler ran: raising 1 with both
  // subscribed gives {1, -1}.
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
  // Declared ahead of the lambda because the lambda captures it by reference. The token is known
  // once Add returns, and the handler reads it later, during the raise.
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
  // Both first handlers removed themselves during the raise of 5, which leaves the one for later.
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

// A global because Sub is freed in the middle of the test; a count kept in the component could not
// be read afterwards.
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

TEST(EventTest, AHandlerRemovedDuringARaiseIsNotCalledInIt) {
  struct Case {
    const char* name;
    bool removeMember;  // the member handler, or the token one
  };
  for (const Case& c : {Case{"member handler", true}, Case{"callable", false}}) {
    SCOPED_TRACE(c.name);
    Event<int> e;
    Listener victim;
    EventToken victimToken = 0;
    int lambdaCalls = 0;
    // The remover is subscribed first so that it runs while the victim is still ahead in the same
    // raise. It captures victimToken by reference, as the token is assigned further down.
    e.Add([&](int) {
      if (c.removeMember)
        e.Remove(&victim, &Listener::On);
      else
        e.Remove(victimToken);
    });
    if (c.removeMember)
      e.Add(&victim, &Listener::On);
    else
      victimToken = e.Add([&](int) { ++lambdaCalls; });
    e.Raise(1);
    EXPECT_TRUE(victim.got.empty());
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_EQ(e.Count(), 1u);
  }
}

TEST(EventTest, RaisingAllocatesNothing) {
  Event<int> e;
  Listener a, b;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  int sum = 0;
  e.Add([&sum](int v) { sum += v; });
  // Room is reserved so that the push_back calls in the handlers do not allocate; their growth
  // would otherwise be counted against Raise. The baseline is read after all subscribing for the
  // same reason.
  a.got.reserve(10);
  b.got.reserve(10);
  const long long before = testing_support::HeapAllocations();
  for (int i = 0; i < 5; ++i) e.Raise(i);
  EXPECT_EQ(testing_support::HeapAllocations() - before, 0);
  // Five raises pass 0 to 4, and 0 + 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(sum, 10);
  EXPECT_EQ(a.got.size(), 5u);
}

TEST(EventTest, AnEventDestroyedByItsOwnHandlerFinishesTheRaiseSafely) {
  // Allocated by hand because the first handler deletes it. The second handler must still run, so
  // the raise cannot depend on the event object's own storage once that handler returns.
  auto* e = new Event<int>();
  int after = 0;
  e->Add([&](int) { delete e; });
  e->Add([&](int) { ++after; });
  e->Raise(1);
  EXPECT_EQ(after, 1) << "the handlers subscribed when the raise began still run";
}

class Owner : public Component {
 public:
  int calls = 0;
  void Hit() { ++calls; }
};

TEST(EventTest, CallablesWithAnOwnerAndConnectionsEndWithTheirSubscriber) {
  Engine eng;
  Scene& s = eng.CreateScene("S");
  Event<> ev;
  Owner& owner = s.CreateObject("O").AddComponent<Owner>();
  Owner& member = s.CreateObject("M").AddComponent<Owner>();
  ev.Add(&owner, [&owner] { owner.Hit(); });  // a [this] lambda, made safe by its owner
  ev.Add(&member, &Owner::Hit);
  int connected = 0;
  {
    // Lives for this block alone: its destructor unsubscribes, so the raise after the block leaves
    // connected at 1.
    EventConnection c = ev.Connect([&] { ++connected; });
    ev.Raise();
    EXPECT_TRUE(c.Connected());
  }
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(owner.calls, 1);
  ev.Raise();
  EXPECT_EQ(connected, 1) << "the connection unsubscribed when it went";

  // Destroyed: skipped from the Destroy call on, dropped once freed.
  eng.Destroy(owner.GetSceneObject());
  eng.Destroy(member.GetSceneObject());
  ev.Raise();
  // Both counts stay at 2 from the raises before Destroy. The objects may still be read here
  // because they are freed at the end of a frame; after RunFrame the references must not be used,
  // so just the event's count is checked.
  EXPECT_EQ(owner.calls, 2);
  EXPECT_EQ(member.calls, 2);
  eng.RunFrame();
  ev.Raise();
  EXPECT_EQ(ev.Count(), 0u);

  // RemoveAll takes off what an owner added; a connection may outlive its event.
  Owner& o2 = s.CreateObject("O2").AddComponent<Owner>();
  ev.Add(&o2, [&o2] { o2.Hit(); });
  ev.Add(&o2, &Owner::Hit);
  ev.RemoveAll(&o2);
  EXPECT_EQ(ev.Count(), 0u);
  EventConnection late;
  {
    Event<> shortLived;
    late = shortLived.Connect([] {});
  }
  // The event is gone, so the connection must report itself as ended, and disconnecting it once
  // more must do nothing.
  EXPECT_FALSE(late.Connected());
  late.Disconnect();
}

}  // namespace
