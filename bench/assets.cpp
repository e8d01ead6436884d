// Reading a scene file through the registry against nlohmann/json parsing the same text and
// setting the same fields by hand; copying a template through the injection container against a
// plain copy. Prints ours / raw for each.

#include "engine/assets/FieldJson.h"
#include "engine/assets/Registry.h"
#include "engine/assets/SceneFiles.h"
#include "engine/inject/Injector.h"

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace engine;

// Has a field of each kind the scene text sets (number, vector, string, reference), so both
// readers do the same conversions. Being Injectable matters only for the container's copy.
class Mover : public Component, public Injectable {
 public:
  float speed = 0;
  Vector3 axis{0, 1, 0};
  std::string tag;
  Ref<Transform> target;
  Injector* container = nullptr;
  // The pointer comes from a lookup in the container, not from the address of the argument, so
  // injecting a Mover includes the cost of resolving one type.
  void Inject(Injector& in) override { container = &in.Get<Injector>(); }
};

// These names must match the keys SceneText writes under "fields"; BM_RawRead reads the same keys
// by hand.
SALVO_COMPONENT(Mover) {
  t.Field("speed", &Mover::speed);
  t.Field("axis", &Mover::axis);
  t.Field("tag", &Mover::tag);
  t.Field("target", &Mover::target);
}

// n roots, each with one child; every Mover points at the previous root's child, by id or by
// path ("Mover 4/Child").
std::string SceneText(int n, bool byPath = false) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < n; ++i) {
    // Roots take odd ids and children even ones. For i = 3 the root is 7, its child 8, and the
    // target is 6, the child of root 2 (or "Mover 2/Child" by path). The first root has none
    // before it, so it targets its own child, id 2. Doubled braces come out as single JSON braces.
    s += fmt::format(
        R"({}{{"id": {}, "name": "Mover {}", "transform": {{"position": [{}, 0, 1], "rotation": [0, {}, 0]}},
          "components": [{{"type": "Mover", "fields": {{"speed": {}.5, "axis": [0, 1, 0], "tag": "t{}", "target": {}}}}}],
          "children": [{{"id": {}, "name": "Child"}}]}})",
        i ? ", " : "", 2 * i + 1, i, i, i % 360, i, i,
        byPath ? fmt::format("\"Mover {}/Child\"", i ? i - 1 : 0) : std::to_string(i ? 2 * i : 2), 2 * i + 2);
  }
  return s + "]}";
}

// The baseline: parses the text and builds the objects in one pass, then sets the Mover fields in
// a second. The text is made before the loop and is not timed.
void BM_RawRead(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  Engine engine;
  for (auto _ : state) {
    const Json doc = Json::parse(text);
    // Lives for one iteration, so tearing the scene down is timed as well, as it is for the scene
    // ReadScene returns.
    Scene scene(engine, "Raw", -1);
    std::map<long long, SceneObject*> ids;
    for (const Json& o : doc["objects"]) {
      SceneObject& so = scene.CreateObject(o["name"].get<std::string>());
      ids[o["id"].get<long long>()] = &so;
      const Json& p = o["transform"]["position"];
      so.GetTransform().SetLocalPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
      const Json& r = o["transform"]["rotation"];
      so.GetTransform().SetLocalRotation(math::Euler({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()}));
      so.AddComponent<Mover>();
      const Json& c = o["children"][0];
      ids[c["id"].get<long long>()] = &scene.CreateObject(c["name"].get<std::string>(), &so.GetTransform());
    }
    // References are set only after every object has its entry in ids, so a target could stand
    // anywhere in the file. The lookups rely on this: operator[] would add a null pointer for an
    // id that was not entered.
    for (const Json& o : doc["objects"]) {
      const Json& f = o["components"][0]["fields"];
      Mover* m = ids[o["id"].get<long long>()]->GetComponent<Mover>();
      m->speed = f["speed"].get<float>();
      const Json& a = f["axis"];
      m->axis = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
      m->tag = f["tag"].get<std::string>();
      m->target = &ids[f["target"].get<long long>()]->GetTransform();
    }
    benchmark::DoNotOptimize(scene.Roots().size());
  }
}

void BM_SceneFilesRead(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)));
  Engine engine;
  for (auto _ : state) {
    auto scene = SceneFiles::ReadScene(engine, text, "Ours", -1, "bench.json");
    benchmark::DoNotOptimize(scene->Roots().size());
  }
}

// References by path are found through an index: reading grows with the scene as by id.
void BM_SceneFilesReadByPath(benchmark::State& state) {
  const std::string text = SceneText(static_cast<int>(state.range(0)), true);
  Engine engine;
  for (auto _ : state) {
    auto scene = SceneFiles::ReadScene(engine, text, "Ours", -1, "bench.json");
    benchmark::DoNotOptimize(scene->Roots().size());
  }
}

void BM_PlainCopy(benchmark::State& state) {
  Engine engine;
  engine.UseFixedFrameTime();
  Scene& s = engine.CreateScene("Copies");
  SceneObject& t = s.CreateObject("Template");
  // The target lies inside the template's own hierarchy, and BM_InjectorCopy builds the same
  // template, so the two differ in the container alone.
  t.AddComponent<Mover>().target = &s.CreateObject("Child", &t.GetTransform()).GetTransform();
  for (auto _ : state) {
    SceneObject& c = engine.Copy(t);
    benchmark::DoNotOptimize(&c);
    // Destroying inside the timed loop keeps the scene at the same size for each copy. Its cost is
    // part of both copy benchmarks.
    engine.DestroyImmediate(c);
  }
}

void BM_InjectorCopy(benchmark::State& state) {
  Engine engine;
  engine.UseFixedFrameTime();
  Scene& s = engine.CreateScene("Copies");
  Injector& in = s.Service<Injector>();
  // Done once, before the template exists and outside the timed loop, so the measurement covers
  // copying and not the container's setup.
  in.InstallAndInject();
  SceneObject& t = s.CreateObject("Template");
  t.AddComponent<Mover>().target = &s.CreateObject("Child", &t.GetTransform()).GetTransform();
  for (auto _ : state) {
    SceneObject& c = in.Copy(t);
    benchmark::DoNotOptimize(&c);
    engine.DestroyImmediate(c);
  }
}

BENCHMARK(BM_RawRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFilesRead)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
// This size is the base for the by-path run below; the raw reader has no run to match it.
BENCHMARK(BM_SceneFilesRead)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFilesReadByPath)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_InjectorCopy);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::RunBenchmarks(argc, argv, [](const bench_support::RatioReporter& reporter) {
    for (const auto& [ours, raw] : {std::pair<std::string, std::string>{"BM_SceneFilesRead/100", "BM_RawRead/100"},
                                    {"BM_SceneFilesRead/1000", "BM_RawRead/1000"},
                                    {"BM_SceneFilesReadByPath/16000", "BM_SceneFilesRead/16000"},
                                    {"BM_InjectorCopy", "BM_PlainCopy"}})
      reporter.PrintRatio((ours + " / " + raw).c_str(), ours, raw);
  });
}
