// Freeing by support: after a blast has freed pieces of a building of 1000 held pieces (a
// 10 × 10 × 10 block of 0.8 m boxes; each rests on the one below, neighbours side by side hold
// each other), BuildingSupport::ReleaseAfter walks what still stands on the ground and frees the
// rest. Two blasts: a corner (nothing else comes down: the walk alone) and the whole ground floor
// (900 pieces come down: the walk and the freeing). The limit is 1 ms per blast. A third run adds
// the physics world's flush, in which Bullet takes the 900 bodies as dynamic ones: the engine's
// cost of any freeing, the blast's own included.

#include "bench/HeldPiece.h"
#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BuildingSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 10;
int Index(int x, int y, int z) { return (y * kSide + z) * kSide + x; }

struct Building {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  std::vector<engine::Collider*> pieces;
  BuildingSupport* support = nullptr;
  Building() {
    engine::Scene& scene = engine->CreateScene("Support");
    engine::SceneObject& root = scene.CreateObject("Building");
    for (int y = 0; y < kSide; ++y)
      for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
          pieces.push_back(
              &bench_support::AddHeldPiece(scene, &root.GetTransform(), {0.8f * x, 0.4f + 0.8f * y, 0.8f * z}, 7));
        }
    std::vector<int> grounded, restsOn;
    for (int y = 0; y < kSide; ++y)
      for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
          const int i = Index(x, y, z);
          if (y == 0) grounded.push_back(i);
          else restsOn.insert(restsOn.end(), {i, Index(x, y - 1, z)});
          if (x + 1 < kSide) restsOn.insert(restsOn.end(), {i, Index(x + 1, y, z), Index(x + 1, y, z), i});
          if (z + 1 < kSide) restsOn.insert(restsOn.end(), {i, Index(x, y, z + 1), Index(x, y, z + 1), i});
        }
    support = &root.AddComponent<BuildingSupport>();
    support->SetGraph(grounded, restsOn);
    engine->GetModule<engine::PhysicsWorld>().Flush();
  }
  void HoldAll() {
    for (engine::Collider* c : pieces) {
      c->SetIsTrigger(true);
      c->AttachedRigidbody()->SetUseGravity(false);
      c->AttachedRigidbody()->SetIsKinematic(true);
    }
    engine->GetModule<engine::PhysicsWorld>().Flush();
  }
};

int g_released[2] = {0, 0};

void Blast(benchmark::State& state, bool groundFloor, bool flush) {
  Building b;
  std::vector<engine::Collider*> blast;
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x)
      if (groundFloor || (x < 2 && z < 2)) blast.push_back(b.pieces[Index(x, 0, z)]);
  for (auto _ : state) {
    state.PauseTiming();
    b.HoldAll();
    for (engine::Collider* c : blast) BuildingSupport::Free(*c);
    b.engine->GetModule<engine::PhysicsWorld>().Flush();
    state.ResumeTiming();
    g_released[groundFloor] = BuildingSupport::ReleaseAfter(blast);
    if (flush) b.engine->GetModule<engine::PhysicsWorld>().Flush();  // the freed bodies handed to Bullet
  }
}

void Corner(benchmark::State& state) { Blast(state, false, true); }
void GroundFloor(benchmark::State& state) { Blast(state, true, false); }
void GroundFloorInBullet(benchmark::State& state) { Blast(state, true, true); }

}  // namespace

BENCHMARK(Corner)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(GroundFloor)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(GroundFloorInBullet)->Unit(benchmark::kMicrosecond)->Iterations(100);

int main(int argc, char** argv) {
  return bench_support::RunBenchmarks(argc, argv, [](const bench_support::RatioReporter& reporter) {
    std::printf("support freeing, 1000 held pieces: corner blast %.3f ms (%d more freed), ground floor blast %.3f ms "
                "(%d more freed); limit 1 ms per blast\n",
                reporter.Time("Corner/iterations:500") * 1e3, g_released[0],
                reporter.Time("GroundFloor/iterations:200") * 1e3, g_released[1]);
    std::printf("  with Bullet taking the %d freed bodies (what the blast's own freeing pays per body too): %.3f ms\n",
                g_released[1], reporter.Time("GroundFloorInBullet/iterations:100") * 1e3);
  });
}
