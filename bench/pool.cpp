// The object pool against making and destroying the objects it reuses, in the same run: one
// hand-out and return of a pooled object (a root with eight children, two components each)
// against one copy of the same template through the injection container and its destruction.

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/ObjectPoolController.h"
#include "toolkit/services/ObjectPoolInstaller.h"

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace engine;
using Brassworks::ObjectPool::ObjectPoolController;
using Brassworks::ObjectPool::PoolableObjectData;

// Compares two ways of getting a ready object: borrowing it from the pool and giving it back, or
// copying the template and destroying the copy. Each benchmark builds its own World before its
// loop, so setup stays out of the timing. Both loops complete a full cycle per iteration, and main
// has the reporter print copy time over pool time.
class Spin : public Component {
 public:
  float angle = 0;
};
class Tag : public Component {
 public:
  int value = 3;
};

struct World {
  World() {
    engine.UseFixedFrameTime();
    scene = &engine.CreateScene("Bench");
    injector = &scene->Service<Injector>();
    // The binding has to be in place before InstallAndInject; the controller is fetched once the
    // template is ready.
    injector->BindSingle<ObjectPoolController>();
    injector->InstallAndInject();
    holder = &scene->CreateObject("Templates");
    holder->SetActive(false);
    SceneObject& root = scene->CreateObject("Crate", &holder->GetTransform());
    for (int i = 0; i < 8; ++i) {
      SceneObject& c = scene->CreateObject("Piece" + std::to_string(i), &root.GetTransform());
      c.AddComponent<Spin>();
      c.AddComponent<Tag>();
    }
    auto d = std::make_shared<PoolableObjectData>();
    d->SetName("Crate");
    // Taken after all eight children and their components are attached, so the prefab has the full
    // tree.
    d->SetTemplate(Prefab::FromObject(root));
    kind = AssetRef<PoolableObjectData>(d);
    pool = &injector->Get<ObjectPoolController>();
  }
  // Declared first and therefore destroyed last: the members below point into it or hold assets
  // used with it.
  Engine engine;
  Scene* scene = nullptr;
  Injector* injector = nullptr;
  SceneObject* holder = nullptr;
  AssetRef<PoolableObjectData> kind;
  ObjectPoolController* pool = nullptr;
};

void BM_PoolGetReturn(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    SceneObject& o = w.pool->GetObject(w.kind, {1, 2, 3}, true, true);
    benchmark::DoNotOptimize(&o);
    // Returned within the iteration, so this loop never has more than one object out.
    w.pool->ReturnObject(o);
  }
}
BENCHMARK(BM_PoolGetReturn);

void BM_CopyDestroy(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    CopyParams p;
    p.scene = w.scene;
    p.position = Vector3(1, 2, 3);
    // Goes through the container, so the cost of injection is part of the copy.
    SceneObject& o = w.injector->Copy(w.kind->Template(), p);
    benchmark::DoNotOptimize(&o);
    // Destroyed at once, which keeps that cost inside the iteration that made the copy.
    w.engine.DestroyImmediate(o);
  }
}
BENCHMARK(BM_CopyDestroy);


}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunBenchmarks(argc, argv, [](const bench_support::RatioReporter& reporter) {
    reporter.PrintRatio("BM_CopyDestroy / BM_PoolGetReturn", "BM_CopyDestroy", "BM_PoolGetReturn");
  });
}
