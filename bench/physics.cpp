// Piles of boxes stepped 250 times, through the engine's physics module and through raw Bullet
// on the same bodies, in the same run. Prints ours / raw per pile size. Then the bookkeeping of
// bodies and joints: the first flush of a building of 3000 pieces with 100 ragdoll bodies, and
// freeing 100 pieces, at half and a quarter of that size too, beside raw Bullet adding the same
// boxes one by one (--benchmark_filter=Flush|Free).

#include "bench/RawWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Each benchmark builds its world with the library's timer paused, times one stretch with a
// steady_clock of its own and leaves its best time in the maps at file scope. Ours and Raw start
// from the same Pile(n) and go through Record as variants 0 and 1. FirstFlush and
// FreeHundredPieces share Build, and their maps are keyed by piece count. main registers the runs,
// lets the library carry them out and only then reads the maps, so a size that a filter skipped
// has no entry and is passed over.
constexpr int kSteps = 250;
// 250 steps of 0.02 s make 5 simulated seconds. Both variants must use this same step, or the
// ratio would compare different work.
constexpr float kDt = 0.02f;

// Start pose of one box, for both variants: Ours hands yaw on as Euler degrees, Raw turns it into
// radians for btQuaternion.
struct Pose {
  engine::Vector3 position;
  float yaw;  // degrees
};

// Stacks ten high on a grid; every other box is nudged so some stacks lean and topple.
std::vector<Pose> Pile(int n) {
  std::vector<Pose> out;
  // Fewer than ten boxes would give zero columns and then a side of 0 to divide by, hence the
  // minimum of 1. For n = 250 there are 25 columns on a grid of side 5; 50 columns need side 8.
  const int columns = std::max(1, n / 10);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(columns))));
  for (int i = 0; i < n; ++i) {
    const int column = i / 10, level = i % 10;
    const float x = 1.5f * static_cast<float>(column % side), z = 1.5f * static_cast<float>(column / side);
    // The last factor is -1, 0 or 1, so columns with column % 3 == 1 stand straight. In column 2
    // odd levels shift by +0.12 and even ones by -0.05; column 0 mirrors that.
    const float nudge = (level % 2 ? 0.12f : -0.05f) * static_cast<float>((column % 3) - 1);
    // Level 0 has its centre at 0.5, so a unit box rests on the ground at y = 0. The 1.02 pitch
    // leaves a gap of 0.02 between boxes, which keeps them from starting in overlap.
    out.push_back({{x + nudge, 0.5f + 1.02f * static_cast<float>(level), z}, 9.0f * static_cast<float>(i % 5)});
  }
  return out;
}

std::map<std::pair<int, int>, double> g_best;  // (variant, n) -> best seconds for the 250 steps
// Mean box height at the end of a run, printed beside the times to show whether both simulations
// settled alike.
std::map<std::pair<int, int>, double> g_meanY;

// Seconds are replaced only by a smaller value, while the mean height is that of the latest run.
void Record(int variant, int n, double seconds, double meanY) {
  auto key = std::make_pair(variant, n);
  auto it = g_best.find(key);
  if (it == g_best.end() || seconds < it->second) g_best[key] = seconds;
  g_meanY[key] = meanY;
}

void Ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto pile = Pile(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>();
    // One frame advances by kDt, so RunFrames(kSteps) covers the same simulated time as Raw's
    // loop. What is timed is the whole engine frame, not the physics step alone.
    engine->UseFixedFrameTime(kDt);
    engine::Scene& scene = engine->CreateScene("Bench");
    auto& ground = scene.CreateObject("Ground").AddComponent<engine::BoxCollider>();
    ground.SetSize({400, 1, 400});
    // Half the thickness down, which puts the top face at y = 0, where the pile's lowest boxes
    // stand.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    std::vector<engine::Transform*> boxes;
    for (const Pose& p : pile) {
      engine::SceneObject& o = scene.CreateObject("Box");
      o.GetTransform().SetPosition(p.position);
      o.GetTransform().SetEulerAngles({0, p.yaw, 0});
      o.AddComponent<engine::BoxCollider>();
      o.AddComponent<engine::Rigidbody>();
      boxes.push_back(&o.GetTransform());
    }
    // Brings the new bodies into the simulation before the clock starts; otherwise the first step
    // would carry that cost.
    engine->GetModule<engine::PhysicsWorld>().Flush();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    engine->RunFrames(kSteps);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    double y = 0;
    for (auto* t : boxes) y += t->Position().y;
    Record(0, n, s, y / n);
    // Torn down while the timer is paused. The transforms in boxes belong to this engine, so the
    // heights have to be read before this.
    engine.reset();
    state.ResumeTiming();
  }
}

void Raw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto pile = Pile(n);
  // The engine's angular drag of 0.05 per second, as Bullet damping.
  const float angularDamping = 1.0f - std::pow(1.0f / (1.0f + 0.05f * kDt), 1.0f / kDt);
  for (auto _ : state) {
    state.PauseTiming();
    auto raw = std::make_unique<bench_support::RawWorld>(btVector3(0, -9.81f, 0));
    btDiscreteDynamicsWorld* world = &raw->world;
    btBoxShape groundShape(btVector3(200, 0.5f, 200));
    btCollisionObject groundObject;
    groundObject.setCollisionShape(&groundShape);
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    groundObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world->addCollisionObject(&groundObject, btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    groundObject.setActivationState(ISLAND_SLEEPING);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Pose& p : pile) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(1.0f, inertia);
      const btQuaternion q(btVector3(0, 1, 0), p.yaw * 0.017453292f);
      motions.push_back(std::make_unique<btDefaultMotionState>(
          btTransform(q, btVector3(p.position.x, p.position.y, p.position.z))));
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), shapes.back().get(), inertia);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      bodies.back()->setDamping(0, angularDamping);
      world->addRigidBody(bodies.back().get());
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world->stepSimulation(kDt, 0, kDt);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    double y = 0;
    for (auto& m : motions) {
      btTransform t;
      m->getWorldTransform(t);
      y += t.getOrigin().y();
    }
    Record(1, n, s, y / n);
    for (auto& b : bodies) world->removeRigidBody(b.get());
    world->removeCollisionObject(&groundObject);
    state.ResumeTiming();
  }
}


// --- joint and body bookkeeping -------------------------------------------------------------------
// A building of kinematic pieces and ragdolls of ten jointed limbs: the first flush (every body
// and joint entering the simulation) and freeing 100 pieces, at three sizes. Both should grow
// with the size, not with its square.

struct Site {
  // Keeps the scene alive: the pointers in pieces do not own their objects and are of no use once
  // the engine is reset.
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::SceneObject*> pieces;
};

// Does not call Flush, so the caller decides whether the first one falls inside its timed stretch.
Site Build(int pieces, int ragdollBodies) {
  Site site;
  site.engine = std::make_unique<engine::Engine>();
  engine::Scene& scene = site.engine->CreateScene("Bench");
  // Smallest cube that holds all pieces: 3000 gives side 15. Piece 1000 then lands at x = 10, y =
  // 6.5, z = 4.
  const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(pieces))));
  for (int i = 0; i < pieces; ++i) {
    engine::SceneObject& o = scene.CreateObject("Piece");
    o.GetTransform().SetPosition({static_cast<float>(i % side), static_cast<float>((i / side) % side) + 0.5f,
                                  static_cast<float>(i / (side * side))});
    auto& c = o.AddComponent<engine::BoxCollider>();
    // Smaller than the spacing of 1, so neighbours stay 0.1 apart and do not touch.
    c.SetSize({0.9f, 0.9f, 0.9f});
    c.SetIsTrigger(true);
    o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    site.pieces.push_back(&o);
  }
  // Whole ragdolls only: 100 bodies make ten of them, 25 make two.
  for (int r = 0; r < ragdollBodies / 10; ++r) {
    engine::Rigidbody* previous = nullptr;
    for (int limb = 0; limb < 10; ++limb) {
      engine::SceneObject& o = scene.CreateObject("Limb");
      o.GetTransform().SetPosition({-10.0f - 3.0f * static_cast<float>(r), 1.0f + 0.6f * static_cast<float>(limb), 0});
      o.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.5f, 0.3f});
      auto& body = o.AddComponent<engine::Rigidbody>();
      body.SetIsKinematic(true);  // a ragdoll stands until it is hit
      // The first limb has nothing to hang on, so ten limbs have nine joints.
      if (previous) {
        auto& j = o.AddComponent<engine::HingeJoint>();
        j.SetConnectedBody(previous);
        // Halfway between two centres 0.6 apart: limb 1 at height 1.6 and limb 0 at 1.0 meet at
        // 1.3.
        j.SetAnchor({0, -0.3f, 0});
      }
      previous = &body;
    }
  }
  return site;
}

// (pieces, ragdoll bodies) per size.
constexpr std::pair<int, int> kSites[] = {{750, 25}, {1500, 50}, {3000, 100}};
std::map<int, double> g_flush, g_free;  // pieces -> best milliseconds

void FirstFlush(benchmark::State& state) {
  const auto [pieces, ragdolls] = kSites[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    Site site = Build(pieces, ragdolls);
    auto& world = site.engine->GetModule<engine::PhysicsWorld>();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    world.Flush();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    // The count comes first because operator[] would insert a 0 that no measured time could beat.
    if (!g_flush.count(pieces) || ms < g_flush[pieces]) g_flush[pieces] = ms;
    site.engine.reset();
    state.ResumeTiming();
  }
}

// The anchor: raw Bullet taking the same boxes (kinematic, the pieces without contact response)
// one addRigidBody at a time.
std::map<int, double> g_rawFlush;  // pieces -> best milliseconds

void RawFirstFlush(benchmark::State& state) {
  const auto [pieces, ragdolls] = kSites[state.range(0)];
  const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(pieces))));
  for (auto _ : state) {
    state.PauseTiming();
    auto config = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    btBoxShape pieceShape(btVector3(0.45f, 0.45f, 0.45f)), limbShape(btVector3(0.15f, 0.25f, 0.15f));
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const auto add = [&](btBoxShape& shape, const btVector3& at, int flags) {
      motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
      bodies.push_back(std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(0, motions.back().get(), &shape)));
      bodies.back()->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | flags);
    };
    for (int i = 0; i < pieces; ++i)
      add(pieceShape,
          btVector3(static_cast<float>(i % side), static_cast<float>((i / side) % side) + 0.5f,
                    static_cast<float>(i / (side * side))),
          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    for (int k = 0; k < ragdolls; ++k)
      add(limbShape, btVector3(-10.0f - 3.0f * static_cast<float>(k / 10), 1.0f + 0.6f * static_cast<float>(k % 10), 0), 0);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& b : bodies) world->addRigidBody(b.get());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (!g_rawFlush.count(pieces) || ms < g_rawFlush[pieces]) g_rawFlush[pieces] = ms;
    for (auto& b : bodies) world->removeRigidBody(b.get());
    state.ResumeTiming();
  }
}

void FreeHundredPieces(benchmark::State& state) {
  const auto [pieces, ragdolls] = kSites[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    Site site = Build(pieces, ragdolls);
    auto& world = site.engine->GetModule<engine::PhysicsWorld>();
    // Untimed, so that the timed flush below deals with the removals and not with the arrival of
    // the whole building.
    world.Flush();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // Steps of 7 spread the freed pieces through the building. The highest index is 693, below
    // even the 750 pieces of the smallest size, so no piece is picked twice; a repeat would
    // dereference a destroyed object.
    for (int i = 0; i < 100; ++i) site.engine->DestroyImmediate(*site.pieces[static_cast<std::size_t>(i * 7 % pieces)]);
    // Inside the timed stretch, so that removal work left for the flush counts too.
    world.Flush();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (!g_free.count(pieces) || ms < g_free[pieces]) g_free[pieces] = ms;
    site.engine.reset();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Raw and ours alternate, size by size, so that a busy machine slows both alike; the table
  // below takes the best run of each.
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 3; ++i) {
      benchmark::RegisterBenchmark("FirstFlush", FirstFlush)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("RawFirstFlush", RawFirstFlush)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("FreeHundredPieces", FreeHundredPieces)
          ->Arg(i)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  for (int round = 0; round < 5; ++round)
    for (int n : {250, 500, 1000, 2000}) {
      benchmark::RegisterBenchmark("Raw", Raw)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("Ours", Ours)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%6s %12s %12s %8s %12s %12s\n", "boxes", "raw ms/step", "ours ms/step", "ours/raw", "raw mean y",
              "ours mean y");
  for (int n : {250, 500, 1000, 2000}) {
    auto raw = g_best.find({1, n}), ours = g_best.find({0, n});
    if (raw == g_best.end() || ours == g_best.end()) continue;
    std::printf("%6d %12.3f %12.3f %8.3f %12.3f %12.3f\n", n, raw->second * 1000 / kSteps, ours->second * 1000 / kSteps,
                ours->second / raw->second, g_meanY[{1, n}], g_meanY[{0, n}]);
  }
  if (!g_flush.empty()) {
    std::printf("\n%7s %8s %15s %14s %14s\n", "pieces", "ragdoll", "first flush ms", "raw Bullet ms", "free 100 ms");
    for (const auto& [pieces, ragdolls] : kSites)
      if (g_flush.count(pieces) && g_free.count(pieces) && g_rawFlush.count(pieces))
        std::printf("%7d %8d %15.2f %14.2f %14.2f\n", pieces, ragdolls, g_flush[pieces], g_rawFlush[pieces],
                    g_free[pieces]);
    // Twice the size: 2x when the bookkeeping is linear, 4x when it is quadratic.
    if (g_flush.count(1500) && g_flush.count(3000))
      std::printf("first flush 3000 / 1500 pieces = %.2fx\n", g_flush[3000] / g_flush[1500]);
    if (g_rawFlush.count(1500) && g_rawFlush.count(3000))
      std::printf("raw Bullet adding them one by one 3000 / 1500 pieces = %.2fx\n", g_rawFlush[3000] / g_rawFlush[1500]);
    if (g_flush.count(3000) && g_rawFlush.count(3000))
      std::printf("first flush / raw Bullet, 3000 pieces = %.2fx\n", g_flush[3000] / g_rawFlush[3000]);
    if (g_free.count(1500) && g_free.count(3000))
      std::printf("free 100 pieces 3000 / 1500 = %.2fx\n", g_free[3000] / g_free[1500]);
  }
  return 0;
}
