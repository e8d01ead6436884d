// One frame of the heaviest level (Level12), intact and mid-collapse (300 pieces freed), split
// into logic, physics and drawing, with raw Bullet stepping the same bodies beside it.
//   physics  the physics module's step alone (bodies synced, stepped, contacts sent)
//   frame    a whole frame headless with the null renderer (logic + physics)
//   draw     a whole frame drawn offscreen at 540 x 960 (the renderer's drawing time is its part),
//            at full quality and, as Draw540x960/.../qN, at the lower levels the game steps down
//            to when frames do not fit (RenderSettings::SetQualityLevel)
//   raw      btDiscreteDynamicsWorld::stepSimulation on copies of the engine's own Bullet bodies
// Every frame is one 0.02 s step. Prints physics / raw and logic / physics.
// A third case, "tower": Level7's three-storey stone tower whose ground floor a blast has freed;
// what stood on it comes down by support (BuildingSupport), physics and raw Bullet only, with the
// physics step's median and 99th percentile per frame.

#include "HeaviestLevel.h"
#include "PrivateDataDir.h"
#include "RatioReporter.h"
#include "RawWorld.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "game/combat/BuildingSupport.h"

#include <algorithm>

#include <benchmark/benchmark.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
constexpr float kDt = 0.02f;
constexpr int kFrames = 60;  // frames measured after the level settles or the pieces are freed
constexpr int kFreed = 300;

struct Level {
  std::unique_ptr<Engine> eng;
  Scene* scene = nullptr;
};

// The three-storey stone tower of Level7 (the ground floor: pieces below 2.75 m) freed as a blast
// frees it, and what stood on it by support.
void CollapseTower(Scene& scene) {
  std::vector<Collider*> freed;
  for (Rigidbody* b : scene.Find("Buildings")->GetComponentsInChildren<Rigidbody>())
    if (Collider* c = b->GetSceneObject().GetComponent<Collider>(); c && c->Bounds().Max().y < 2.75f) freed.push_back(c);
  for (Collider* c : freed) BuildingSupport::Free(*c);
  BuildingSupport::ReleaseAfter(freed);
}

// Per-frame physics step times of the tower's collapse (seconds), over every timed frame.
std::vector<double> g_towerSteps;

// Level12 opened as the game opens it; with `collapse`, 300 of its pieces freed and thrown.
// `tower`: Level7, its tower brought down from the ground floor.
Level Open(bool collapse, bool draw, bool tower = false) {
  Level l;
  l.eng = std::make_unique<Engine>();
  // A hair over one step, so that every frame runs exactly one step (float sums of 0.02 drift).
  l.eng->UseFixedFrameTime(kDt * 1.005f);
  if (draw) {
    l.eng->GetModule<Screen>().SetSize(540, 960);
    l.eng->GetModule<RenderSystem>().UseOffscreenRenderer();
  }
  l.scene = &bench_support::OpenHeaviestLevel(*l.eng, tower ? "Level7" : "Level12");
  l.eng->RunFrames(3);
  if (tower) {
    CollapseTower(*l.scene);
  } else if (collapse) {
    bench_support::FreePieces(*l.scene, kFreed);
    l.eng->RunFrame();
  }
  return l;
}

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds per whole headless frame spent in the physics step, by collapse (from Frame/...).
std::map<bool, double> g_physicsInFrame;
// Seconds per frame as summed over the timed frames themselves, by (run, collapse): the ratios
// are taken from these, so that the process being put aside between frames on a busy machine
// (which the iteration's wall time counts) does not enter them.
std::map<std::pair<std::string, bool>, double> g_perFrame;

// Each iteration: a fresh level, then kFrames frames; time per frame. Drawn frames at the
// quality level `quality`.
void Frame(benchmark::State& state, bool collapse, int what,
           int quality = RenderSettings::kFullQuality, bool tower = false) {  // 0 physics, 1 frame, 2 draw
  double total = 0, drawn = 0, stepping = 0;
  std::int64_t frames = 0;
  int drawCalls = 0, triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Open(collapse, what == 2, tower);
    PhysicsWorld& world = l.eng->GetModule<PhysicsWorld>();
    RenderSystem& rs = l.eng->GetModule<RenderSystem>();
    rs.Settings().SetQualityLevel(quality);
    const double stepped = world.StepSeconds();
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      if (what == 0) world.OnPhysicsStep(kDt);
      else l.eng->RunFrame();
      total += Seconds(t0);
      if (tower) g_towerSteps.push_back(Seconds(t0));
      if (what == 2) {
        drawn += rs.LastFrameStats().drawSeconds;
        drawCalls = rs.LastFrameStats().drawCalls;
        triangles = rs.LastFrameStats().triangles;
      }
      ++frames;
    }
    stepping += world.StepSeconds() - stepped;
    state.PauseTiming();
    l.eng.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_frame"] = total / frames * 1000;
  state.counters["physics_ms"] = stepping / frames * 1000;
  if (what == 1) g_physicsInFrame[collapse] = stepping / frames;
  if (what == 0 && tower) g_perFrame[{"TowerPhysics", true}] = total / frames;
  if (what == 0 && !tower) g_perFrame[{"Physics", collapse}] = total / frames;
  if (what == 1) g_perFrame[{"Frame", collapse}] = total / frames;
  if (what == 2) {
    state.counters["draw_ms"] = drawn / frames * 1000;
    state.counters["fps"] = frames / total;
    state.counters["draw_calls"] = drawCalls;
    state.counters["triangles"] = triangles;
  }
}

// The same bodies in a bare Bullet world, copied from the engine's own Bullet objects after the
// level is set up: the same shape objects, poses, masses, inertia, damping, gravity, velocities,
// freeze factors and continuous-collision settings, on Bullet's default filters. Held (kinematic)
// bodies and static colliders go in as static objects (they do not move), triggers without
// contact response. With `ccd` false the dynamic bodies are stepped without the swept tests.
void Raw(benchmark::State& state, bool collapse, bool ccd, bool tower = false) {
  double total = 0;
  std::int64_t frames = 0;
  std::int64_t dynamicCount = 0, staticCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Open(collapse, false, tower);
    PhysicsWorld& ours = l.eng->GetModule<PhysicsWorld>();
    ours.Flush();
    auto raw = std::make_unique<bench_support::RawWorld>(ours.BulletWorld().getGravity());
    btDiscreteDynamicsWorld* w = &raw->world;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const btCollisionObjectArray& objects = ours.BulletWorld().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject* o = objects[i];
      const btRigidBody* rb = btRigidBody::upcast(o);
      btCollisionShape* shape = const_cast<btCollisionShape*>(o->getCollisionShape());
      if (rb && !rb->isStaticOrKinematicObject()) {
        const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(rb->getWorldTransform()));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
        info.m_linearDamping = rb->getLinearDamping();
        info.m_angularDamping = rb->getAngularDamping();
        info.m_friction = rb->getFriction();
        info.m_restitution = rb->getRestitution();
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearFactor(rb->getLinearFactor());
        body->setAngularFactor(rb->getAngularFactor());
        body->setLinearVelocity(rb->getLinearVelocity());
        body->setAngularVelocity(rb->getAngularVelocity());
        if (ccd) {
          body->setCcdMotionThreshold(rb->getCcdMotionThreshold());
          body->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
        }
        if (!o->hasContactResponse()) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        w->addRigidBody(body.get());
        body->setFlags(rb->getFlags());
        body->setGravity(rb->getGravity());
        bodies.push_back(std::move(body));
      } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(o->getWorldTransform());
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (o->hasContactResponse() ? 0 : btCollisionObject::CF_NO_CONTACT_RESPONSE));
        w->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(object));
      }
    }
    dynamicCount = static_cast<std::int64_t>(bodies.size());
    staticCount = static_cast<std::int64_t>(statics.size());
    // Bullet's contact and compound hooks are global and point at the engine's world: off
    // while the bare world steps, so that it does none of the engine's bookkeeping.
    const auto started = gContactStartedCallback;
    const auto ended = gContactEndedCallback;
    const auto childPair = gCompoundChildShapePairCallback;
    const auto compoundPair = gCompoundCompoundChildShapePairCallback;
    gContactStartedCallback = nullptr;
    gContactEndedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      w->stepSimulation(kDt, 0, kDt);
      total += Seconds(t0);
      ++frames;
    }
    state.PauseTiming();
    gContactStartedCallback = started;
    gContactEndedCallback = ended;
    gCompoundChildShapePairCallback = childPair;
    gCompoundCompoundChildShapePairCallback = compoundPair;
    for (auto& b : bodies) w->removeRigidBody(b.get());
    for (auto& o : statics) w->removeCollisionObject(o.get());
    // Everything goes while the clock is stopped (the bare world first: it shares the shapes).
    bodies.clear();
    statics.clear();
    motions.clear();
    raw.reset();
    l.eng.reset();
    state.ResumeTiming();
  }
  g_perFrame[{tower ? "TowerRaw" : ccd ? "Raw" : "RawWithoutSweeps", collapse}] = total / frames;
  state.counters["ms_per_frame"] = total / frames * 1000;
  state.counters["dynamic"] = static_cast<double>(dynamicCount);
  state.counters["static"] = static_cast<double>(staticCount);
}

void Register() {
  benchmark::RegisterBenchmark("Physics/tower", [](benchmark::State& s) {
    Frame(s, true, 0, RenderSettings::kFullQuality, true);
  })->Iterations(5)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Raw/tower", [](benchmark::State& s) { Raw(s, true, true, true); })
      ->Iterations(5)->Unit(benchmark::kMillisecond);
  for (bool collapse : {false, true}) {
    const std::string m = collapse ? "collapse" : "intact";
    benchmark::RegisterBenchmark(("Physics/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 0); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Raw/" + m).c_str(), [=](benchmark::State& s) { Raw(s, collapse, true); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("RawWithoutSweeps/" + m).c_str(), [=](benchmark::State& s) { Raw(s, collapse, false); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Frame/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 1); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Draw540x960/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 2); })
        ->Iterations(3)->Unit(benchmark::kMillisecond);
    for (int q = RenderSettings::kFullQuality - 1; q >= 0; --q)
      benchmark::RegisterBenchmark(("Draw540x960/" + m + "/q" + std::to_string(q)).c_str(),
                                   [=](benchmark::State& s) { Frame(s, collapse, 2, q); })
          ->Iterations(3)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Level12's interface reads the save record: a fresh one in a folder of this run's own.
  const bench_support::PrivateDataDir data("salvo-bench-frame");
  Register();
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* m : {"intact", "collapse"}) {
    const std::string three = std::string("/") + m + "/iterations:3";
    const bool collapse = std::string(m) == "collapse";
    auto perFrames = [&](const char* run) { return g_perFrame[{run, collapse}] * kFrames; };
    const double phys = perFrames("Physics"), raw = perFrames("Raw");
    const double rawNoSweeps = perFrames("RawWithoutSweeps");
    const double frame = perFrames("Frame"), draw = reporter.Time("Draw540x960" + three);
    if (phys <= 0 || raw <= 0 || frame <= 0) continue;
    // The split of a whole headless frame: the physics step as timed inside it (the level's
    // animations move held bodies there), everything else is logic.
    const double inFrame = g_physicsInFrame[std::string(m) == "collapse"] * kFrames;
    const double logic = frame - inFrame;
    std::printf("Level12 %s, per frame of %d: physics step %.3f ms, raw Bullet %.3f ms; whole headless frame %.3f ms "
                "= physics %.3f ms + logic %.3f ms; offscreen 540x960 frame %.2f ms (%.0f fps)\n",
                m, kFrames, phys / kFrames * 1000, raw / kFrames * 1000, frame / kFrames * 1000,
                inFrame / kFrames * 1000, logic / kFrames * 1000, draw / kFrames * 1000,
                draw > 0 ? kFrames / draw : 0.0);
    std::printf("physics / raw Bullet (%s) = %.2fx   logic / physics (%s) = %.2f\n", m, phys / raw, m,
                inFrame > 0 ? logic / inFrame : 0.0);
    if (rawNoSweeps > 0)
      std::printf("  raw Bullet without the bodies' swept (continuous) tests (%s): %.2f ms; physics / that = %.2fx\n", m,
                  rawNoSweeps / kFrames * 1000, phys / rawNoSweeps);
  }
  if (const double phys = g_perFrame[{"TowerPhysics", true}], raw = g_perFrame[{"TowerRaw", true}];
      phys > 0 && raw > 0 && !g_towerSteps.empty()) {
    std::vector<double> steps = g_towerSteps;
    std::sort(steps.begin(), steps.end());
    const double median = steps[steps.size() / 2], p99 = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    std::printf("Level7 tower (three storeys of stone) brought down from its ground floor, per frame of %d: physics step "
                "%.3f ms, raw Bullet %.3f ms; physics / raw Bullet (tower) = %.2fx (limit 1.10x)\n",
                kFrames, phys * 1000, raw * 1000, phys / raw);
    std::printf("  physics step per frame over %zu frames: min %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms; "
                "p99 / median = %.2f (limit 2)\n",
                steps.size(), steps.front() * 1000, median * 1000, p99 * 1000, steps.back() * 1000, p99 / median);
  }
  benchmark::Shutdown();
  return 0;
}
