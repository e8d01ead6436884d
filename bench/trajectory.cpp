// One rebuild of the trajectory preview (the flight formula at every 10 m, the line's points
// turned with the cannon, ray casts along the curve's second half) against the same formula
// evaluations and the same rays cast straight on the Bullet world, in a scene with 2000
// colliders, for reaches of 40, 100 and 300 m. Prints ours / raw per reach.

#include "bench/RatioReporter.h"
#include "engine/assets/Application.h"
#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/inject/Injector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/Trajectory.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kColliders = 2000;

// Writes a component's field by its registered name. V is deduced from the argument, so the
// callers below pass 7.0f rather than 7 and wrap transforms in Ref<Transform> to name the field's
// type.
template <class V>
void Set(engine::Component& c, const char* name, const V& v) {
  *engine::Registry::Of(c)->FindField(name)->Get<V>(c) = v;
}

// A level: ground, 2000 boxes scattered over the 300 m in front of the cannon, a cannon at
// 45 degrees turned 7 degrees, with the force that gives the reach asked for.
struct Level {
  // Level owns the engine; the two pointers below refer to components in its scene and are good
  // only while the Level lives.
  std::unique_ptr<engine::Engine> engine;
  Cannon* cannon = nullptr;
  Trajectory* trajectory = nullptr;

  // Builds the objects, then sets the fields by name, then injects, and runs frames last, so a
  // benchmark starts from a level that has already been through two frames.
  explicit Level(float reach) {
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime();
    engine::Scene& scene = engine->CreateScene("Bench");
    auto& ground = scene.CreateObject("Ground").AddComponent<engine::BoxCollider>();
    ground.SetSize({800, 1, 800});
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    // The fixed seed gives Ours and Raw the same boxes for each reach, so both cast their rays
    // into the same scene. Unsigned overflow wraps, which the generator relies on.
    unsigned seed = 7;
    auto rnd = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in [0,
      // 1) and cannot round up to 1.
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kColliders; ++i) {
      engine::SceneObject& o = scene.CreateObject("Box");
      // Centres fall in x [-150, 150), y [0, 1.5) and z [5, 305). Braces evaluate their elements
      // left to right, so the sequence of draws, and with it the scene, is fixed.
      o.GetTransform().SetPosition({-150 + 300 * rnd(), 1.5f * rnd(), 5 + 300 * rnd()});
      o.AddComponent<engine::BoxCollider>().SetSize({1 + 2 * rnd(), 1 + 3 * rnd(), 1 + 2 * rnd()});
    }
    engine::SceneObject& root = scene.CreateObject("Cannon");
    engine::SceneObject& turning = scene.CreateObject("Turret", &root.GetTransform());
    turning.GetTransform().SetLocalPosition({0, 1, 0});
    engine::SceneObject& holder = scene.CreateObject("Holder", &turning.GetTransform());
    holder.GetTransform().SetLocalEulerAngles({0, 0, 180});
    engine::SceneObject& barrel = scene.CreateObject("Barrel", &holder.GetTransform());
    engine::SceneObject& muzzle = scene.CreateObject("ShootPoint", &barrel.GetTransform());
    cannon = &root.AddComponent<Cannon>();
    Set(*cannon, "ShootPoint", engine::Ref<engine::Transform>(&muzzle.GetTransform()));
    Set(*cannon, "CannonTransform", engine::Ref<engine::Transform>(&barrel.GetTransform()));
    Set(*cannon, "RotatedTranform", engine::Ref<engine::Transform>(&turning.GetTransform()));
    Set(*cannon, "_rotationWheel", engine::Ref<engine::Transform>(&root.GetTransform()));
    Set(*cannon, "_distanceWheel", engine::Ref<engine::Transform>(&root.GetTransform()));
    // On flat ground a 45 degree shot reaches v * v / 9.81, so v is the root of reach * 9.81:
    // about 19.81 for 40 m. The turret's height of 1 makes the real reach a little longer.
    Set(*cannon, "_force", std::sqrt(reach * 9.81f));
    Set(*cannon, "_leftMin", -90.0f);
    Set(*cannon, "_leftMax", 90.0f);
    Set(*cannon, "_rightMin", -89.0f);
    root.AddComponent<engine::LineRenderer>();
    trajectory = &root.AddComponent<Trajectory>();
    auto& rot = scene.CreateObject("RotationWheel").AddComponent<RotationSteeringWheelUI>();
    auto& dist = scene.CreateObject("DistanceWheel").AddComponent<DistanceSteeringWheelUI>();
    Set(rot, "_value", 7.0f);
    Set(dist, "_value", -45.0f);
    scene.Service<engine::Injector>().InstallAndInject();
    engine->GetModule<engine::PhysicsWorld>().Flush();
    engine->RunFrames(2);
  }
};

// Each run overwrites these, so main prints the values of whichever run of each benchmark came
// last.
engine::Vector3 g_rawImpact{0.0f}, g_oursImpact{0.0f};

// The level is built before the loop, so its 2000 colliders cost no measured time; only the
// rebuild and the read of its impact point are timed.
void Ours(benchmark::State& state) {
  Level level(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    level.trajectory->OnSettingsChange();
    benchmark::DoNotOptimize(level.trajectory->ImpactPoint());
  }
  g_oursImpact = level.trajectory->ImpactPoint();
}

// The same work by hand: the formula N + 1 times, the points turned about the pivot, and one
// closest-hit ray per second-half segment straight on the Bullet world, up to the first hit.
void Raw(benchmark::State& state) {
  Level level(static_cast<float>(state.range(0)));
  btDiscreteDynamicsWorld& world = level.engine->GetModule<engine::PhysicsWorld>().BulletWorld();
  const Cannon& c = *level.cannon;
  const engine::Vector3 s = c.ShootPoint()->Position();
  const engine::Vector3 pivot = c.RotatedTranform()->Position();
  const engine::Quaternion turn = engine::math::Euler(c.RotatedTranform()->EulerAngles());
  const float theta = c.CannonTransform()->LocalEulerAngles().x * kDegToRad;
  const float g = -9.81f, v = c.Force(), h = s.y;
  std::vector<engine::Vector3> p;
  for (auto _ : state) {
    const float sin2 = (1.0f - std::cos(2.0f * theta)) / 2.0f;
    const float r = std::sin(2.0f * theta) * (v * v) / (-2.0f * g) * (1.0f + std::sqrt(1.0f + (-2.0f * g) * h / ((v * v) * sin2)));
    const float cos2 = (1.0f + std::cos(2.0f * theta)) / 2.0f;
    auto y = [&](float x) { return h + std::tan(theta) * x + g * (x * x) / (2.0f * (v * v) * cos2); };
    const int n = static_cast<int>(r) / 10;
    p.clear();
    p.push_back(s);
    for (int i = 1; i <= n; ++i) {
      const float x = 10.0f * static_cast<float>(i);
      p.push_back(pivot + turn * (engine::Vector3(s.x, y(x), s.z + x) - pivot));
    }
    p.push_back(pivot + turn * (engine::Vector3(s.x, y(r), s.z + r) - pivot));
    engine::Vector3 result = p.back();
    const int count = static_cast<int>(p.size());
    // The second half's segments in flight order; the first that hits gives the impact point.
    for (int a = count / 2 + 1; a < count; ++a) {
      const btVector3 from(p[a - 1].x, p[a - 1].y, p[a - 1].z), to(p[a].x, p[a].y, p[a].z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      // Every object's filter passes, as the engine's default ray-cast layers do here.
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = -1;
      world.rayTest(from, to, cb);
      if (cb.hasHit()) {
        result = {cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
        break;
      }
    }
    benchmark::DoNotOptimize(result);
    g_rawImpact = result;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto data = std::filesystem::temp_directory_path() / "salvo-bench-trajectory";
  engine::Application::SetPersistentDataPath(data);
  for (int reach : {40, 100, 300}) {
    const std::string r = std::to_string(reach);
    benchmark::RegisterBenchmark(("Raw/" + r).c_str(), Raw)->Arg(reach);
    benchmark::RegisterBenchmark(("Ours/" + r).c_str(), Ours)->Arg(reach);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_support::RatioReporter reporter;
  // Ours and raw in turns, reach by reach, so that the machine's load drifts alike for both.
  // Full names as reported: the name given, then the argument.
  auto name = [](const char* side, int reach) {
    return std::string(side) + "/" + std::to_string(reach) + "/" + std::to_string(reach);
  };
  for (int reach : {40, 100, 300})
    bench_support::RunInterleaved(reporter, {name("Ours", reach), name("Raw", reach)}, 7);
  benchmark::Shutdown();
  for (int reach : {40, 100, 300}) {
    const std::string label = "trajectory rebuild, reach " + std::to_string(reach) + " m, ours / raw";
    reporter.PrintRatio(label.c_str(), name("Ours", reach), name("Raw", reach));
  }
  // Both found the same impact point (the last reach run).
  std::printf("impact point, ours (%.3f, %.3f, %.3f), raw (%.3f, %.3f, %.3f)\n", g_oursImpact.x, g_oursImpact.y,
              g_oursImpact.z, g_rawImpact.x, g_rawImpact.y, g_rawImpact.z);
  return 0;
}
