// What the dust and noise of falling pieces cost. One contact through DebrisEffects' limits
// (turned away by speed, by the piece's gap, or taken and refused at the caps), counted in heap
// allocations as well as time; and a 300-piece collapse onto the ground, 100 physics steps,
// with every piece carrying a FallingPiece and the level's DebrisEffects against the same
// collapse without them. Prints the collapse's cost with the effects / without.

#include "bench/PrivateDataDir.h"
#include "tests/support/HeapAllocations.h"  // every heap allocation is counted
#include "bench/BenchMain.h"
#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DebrisEffects.h"
#include "game/combat/FallingPiece.h"
#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverBase.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/services/ObjectPoolController.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Brassworks::ObjectPool::ObjectPoolController;
using Brassworks::ObjectPool::PoolableObjectData;

constexpr int kPieceLayer = 7;
double g_allocationsPerContact[3] = {-1, -1, -1};
int g_puffs = 0, g_sounds = 0;

struct Level {
  std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
  engine::Scene* scene = nullptr;
  DebrisEffects* effects = nullptr;
  std::vector<FallingPiece*> pieces;

  explicit Level(bool withEffects, bool collapse) {
    eng->UseFixedFrameTime(0.02f);
    scene = &eng->CreateScene("Debris");
    engine::Injector& in = scene->Service<engine::Injector>();
    if (withEffects) {
      engine::SceneObject& audio = scene->CreateObject("Audio");
      auto& source = audio.AddComponent<engine::AudioSource>();
      auto& manager = audio.AddComponent<AudioManager>();
      manager.SetSource(&source);
      in.BindInstance(manager);
      in.BindSingle<ObjectPoolController>();
      effects = &scene->CreateObject("Debris Effects").AddComponent<DebrisEffects>();
      effects->SetDustPuff(engine::AssetRef<PoolableObjectData>(engine::Resources::Load<PoolableObjectData>("DustPuffs")));
      effects->SetSound({engine::AssetRef<engine::AudioClip>(engine::Resources::Load<engine::AudioClip>("DebrisSound")), 0.9f});
      in.BindInstance(*effects);
    }
    if (collapse) {
      auto& ground = scene->CreateObject("Ground").AddComponent<engine::BoxCollider>();
      ground.SetSize({100, 1, 100});
      ground.GetTransform().SetPosition({0, -0.5f, 0});
      // 15 × 4 × 5 pieces of 0.5 m, 2 m above the ground: every layer lands on the one below.
      for (int x = 0; x < 15; ++x)
        for (int z = 0; z < 4; ++z)
          for (int y = 0; y < 5; ++y) {
            engine::SceneObject& o = scene->CreateObject("Piece");
            o.SetLayer(kPieceLayer);
            o.GetTransform().SetPosition({x * 0.55f - 4, 2.3f + y * 0.55f, z * 0.55f});
            o.AddComponent<engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
            o.AddComponent<engine::Rigidbody>().SetMass(5);
            if (withEffects) pieces.push_back(&o.AddComponent<FallingPiece>());
          }
    } else if (withEffects) {
      for (int i = 0; i < 300; ++i) pieces.push_back(&scene->CreateObject("Piece").AddComponent<FallingPiece>());
    }
    in.InstallAndInject();
    eng->RunFrames(1);
  }
};

// One contact turned away or refused: `kind` 0 too slow, 1 within the piece's gap, 2 at the
// caps (every puff and voice taken).
void Contact(benchmark::State& state) {
  Plinth::GameSaver::GameSaverBase::ForgetAll();
  const int kind = static_cast<int>(state.range(0));
  Level level(true, false);
  DebrisEffects& fx = *level.effects;
  fx.SetMaxPuffs(2);
  fx.SetMaxVoices(1);
  fx.SetSoundGap(0);
  // Fill the caps: two puffs and one voice, far apart, at time 0.
  fx.Contact(level.pieces[0]->Effects(), {0, 0, 0}, 20, 0.0);
  fx.Contact(level.pieces[1]->Effects(), {10, 0, 0}, 20, 0.0);
  const float speed = kind == 0 ? 1.0f : 20.0f;
  if (kind == 1)
    for (FallingPiece* p : level.pieces) p->SetLastEffectTime(0.1);
  std::size_t i = 0;
  long long before = 0, contacts = 0;
  for (auto _ : state) {
    if (contacts == 0) before = testing_support::HeapAllocations();
    FallingPiece& piece = *level.pieces[2 + i % 298];
    const auto out = fx.Contact(piece.Effects(), {static_cast<float>(i % 50), 0, 20}, speed, 0.2);
    benchmark::DoNotOptimize(out);
    ++i;
    ++contacts;
  }
  g_allocationsPerContact[kind] = static_cast<double>(testing_support::HeapAllocations() - before) / static_cast<double>(contacts);
  Plinth::GameSaver::GameSaverBase::ForgetAll();
}

void Collapse(benchmark::State& state) {
  const bool withEffects = state.range(0) != 0;
  Plinth::GameSaver::GameSaverBase::ForgetAll();
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>(withEffects, true);
    state.ResumeTiming();
    level->eng->RunFrames(100);
    state.PauseTiming();
    if (withEffects) {
      g_puffs = 0;
      for (const auto& r : level->scene->Roots()) g_puffs += r->Name() == "DustPuff" ? 1 : 0;
      g_sounds = 0;
      for (const auto& p : engine::AudioSystem::Current().Played()) g_sounds += p.clip == "DebrisSound" ? 1 : 0;
    }
    level.reset();
    state.ResumeTiming();
  }
  Plinth::GameSaver::GameSaverBase::ForgetAll();
}

}  // namespace

BENCHMARK(Contact)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Collapse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(8);

int main(int argc, char** argv) {
  engine::Resources::SetContentDir(std::filesystem::path(SALVO_SOURCE_DIR) / "content");
  // The sound player reads the save record's switch: a fresh record in a folder of this run's own.
  const bench_support::PrivateDataDir data("salvo-bench-debris");
  return bench_support::RunBenchmarks(argc, argv, [](const bench_support::RatioReporter& reporter) {
    const char* what[] = {"too slow", "within the piece's gap", "at the caps"};
    for (int k = 0; k < 3; ++k)
      if (g_allocationsPerContact[k] >= 0)
        std::printf("heap allocations per contact (%s): %.3f\n", what[k], g_allocationsPerContact[k]);
    std::printf("collapse of 300 pieces, 100 steps: %d pooled puffs made, %d debris sounds started\n", g_puffs, g_sounds);
    std::printf("collapse, per step: %.3f ms with the effects, %.3f ms without\n",
                reporter.Time("Collapse/1/iterations:8") * 10, reporter.Time("Collapse/0/iterations:8") * 10);
    reporter.PrintRatio("collapse with dust and sound / without", "Collapse/1/iterations:8", "Collapse/0/iterations:8");
  });
}
