// The bomb's blast search against the same sphere query written directly on Bullet, in a level
// of 3000 colliders (building pieces on the bomb's layers, scenery off them), radius 8; and one
// whole explosion of a 300-piece building (free, two physics steps, hits, push) through the
// engine. Prints ours / raw for the search and the explosion's time.

#include "bench/HeldPiece.h"
#include "bench/RatioReporter.h"
#include "bench/RawWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/Bomb.h"
#include "persistence/store/GameSaverBase.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPieceLayer = 7;
constexpr int kSceneryLayer = 0;
constexpr std::uint32_t kMask = 1u << kPieceLayer;
constexpr float kRadius = 8.0f;
constexpr float kHalf = 0.4f;  // pieces are 0.8 m boxes

struct Box {
  engine::Vector3 position;
  int layer;
};

// 3000 boxes on a 1 m grid, 20 × 15 × 10; every other column is a building column (blast
// layers), the rest scenery.
std::vector<Box> Level() {
  std::vector<Box> out;
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 15; ++z)
      for (int y = 0; y < 10; ++y)
        out.push_back({{static_cast<float>(x) - 10, static_cast<float>(y) + 0.5f, static_cast<float>(z) - 7},
                       (x + z) % 2 ? kPieceLayer : kSceneryLayer});
  return out;
}

const engine::Vector3 kPoint{0.3f, 3.2f, 0.4f};
std::size_t g_oursFound = 0, g_rawFound = 0;

struct OurLevel {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  Bomb* bomb = nullptr;
  OurLevel() {
    engine::Scene& scene = engine->CreateScene("Blast");
    for (const Box& b : Level()) {
      engine::SceneObject& o = scene.CreateObject("Piece");
      o.SetLayer(b.layer);
      o.GetTransform().SetPosition(b.position);
      o.AddComponent<engine::BoxCollider>().SetSize({2 * kHalf, 2 * kHalf, 2 * kHalf});
      if (b.layer == kPieceLayer) {  // held building pieces: kinematic triggers
        auto& body = o.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        o.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
      }
    }
    engine::SceneObject& shell = scene.CreateObject("Shell");
    bomb = &shell.AddComponent<Bomb>();
    bomb->SetBuildingLayer(kMask);
    bomb->SetDetectRadius(kRadius);
    engine->GetModule<engine::PhysicsWorld>().Flush();
  }
};

void Ours(benchmark::State& state) {
  OurLevel level;
  for (auto _ : state) {
    auto found = level.bomb->FindColliders(kPoint);
    g_oursFound = found.size();
    benchmark::DoNotOptimize(found.data());
  }
}

// Raw Bullet: the same boxes in a world of their own; the query walks the broadphase for the
// sphere's box, keeps objects on the mask and tests the sphere against each box exactly
// (closest point of the box to the centre).
struct RawLevel {
  bench_support::RawWorld raw;
  btDiscreteDynamicsWorld& world = raw.world;
  btBoxShape shape{btVector3(kHalf, kHalf, kHalf)};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  RawLevel() {
    for (const Box& b : Level()) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(&shape);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
      o->setUserIndex2(b.layer);
      if (b.layer == kPieceLayer) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
  }
  std::vector<btCollisionObject*> Query(const btVector3& c, float r, std::uint32_t mask) {
    struct Callback final : btBroadphaseAabbCallback {
      btVector3 c;
      float r2;
      std::uint32_t mask;
      std::vector<btCollisionObject*>* out;
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!(mask & (1u << o->getUserIndex2()))) return true;
        const btTransform& t = o->getWorldTransform();
        const btVector3 local = t.invXform(c);
        const btVector3 h = static_cast<const btBoxShape*>(o->getCollisionShape())->getHalfExtentsWithMargin();
        btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                    btClamped(local.z(), -h.z(), h.z()));
        if ((local - q).length2() <= r2) out->push_back(o);
        return true;
      }
    } cb;
    std::vector<btCollisionObject*> out;
    cb.c = c;
    cb.r2 = r * r;
    cb.mask = mask;
    cb.out = &out;
    const btVector3 e(r, r, r);
    world.getBroadphase()->aabbTest(c - e, c + e, cb);
    return out;
  }
};

void Raw(benchmark::State& state) {
  RawLevel level;
  const btVector3 c(kPoint.x, kPoint.y, kPoint.z);
  for (auto _ : state) {
    auto found = level.Query(c, kRadius, kMask);
    g_rawFound = found.size();
    benchmark::DoNotOptimize(found.data());
  }
}

// One whole explosion of a building of 300 held pieces (a 10 × 10 × 3 block of 0.8 m boxes on
// the ground): Explode frees every piece in reach, two physics steps pass, the hits run (no
// targets here), every piece gets its push, and the push step follows.
void Explosion(benchmark::State& state) {
  Plinth::GameSaver::GameSaverBase::ForgetAll();
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = std::make_unique<engine::Engine>();
    eng->UseFixedFrameTime(0.02f);
    engine::Scene& scene = eng->CreateScene("Explosion");
    auto& ground = scene.CreateObject("Ground").AddComponent<engine::BoxCollider>();
    ground.SetSize({100, 1, 100});
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 3; ++y) {
          bench_support::AddHeldPiece(scene, nullptr,
                                      {0.8f * static_cast<float>(x) - 4, 0.4f + 0.8f * static_cast<float>(y),
                                       0.8f * static_cast<float>(z) - 4},
                                      kPieceLayer);
        }
    engine::SceneObject& shell = scene.CreateObject("Shell");
    shell.GetTransform().SetPosition({0, 1.2f, -4.6f});
    auto& bomb = shell.AddComponent<Bomb>();
    bomb.SetBuildingLayer(kMask);
    bomb.SetDetectRadius(12.0f);
    bomb.SetExplosionForce(3000.0f);
    bomb.SetExplosionRadius(14.0f);
    int exploded = 0;
    bomb.onExploded.Add([&] { ++exploded; });
    eng->RunFrames(1);
    state.ResumeTiming();
    bomb.Explode();
    while (exploded == 0) eng->RunFrames(1);
    eng->RunFrames(1);  // the push step
    state.PauseTiming();
    if (exploded != 1) state.SkipWithError("the bomb did not explode once");
    eng.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(Ours);
BENCHMARK(Raw);
BENCHMARK(Explosion)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  // Ours and raw in turns, so that the machine's load drifts alike for both.
  bench_support::RunInterleaved(reporter, {"Ours", "Raw"}, 15);
  benchmark::RunSpecifiedBenchmarks(&reporter, "Explosion");
  std::printf("blast search, radius %.0f in 3000 colliders: %zu found (raw %zu)\n", kRadius, g_oursFound, g_rawFound);
  reporter.PrintRatio("FindColliders / raw Bullet sphere query", "Ours", "Raw");
  std::printf("one explosion of 300 pieces (free, two steps, hits, push step): %.2f ms\n",
              reporter.Time("Explosion/iterations:30") * 1e3);
  benchmark::Shutdown();
  return 0;
}
