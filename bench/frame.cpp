// One frame of the heaviest level (Level12), intact and mid-collapse (300 pieces freed), split
// into logic, physics and drawing, with raw Bullet stepping the same bodies beside it.
//   physics  the physics module's step alone (bodies synced, stepped, contacts sent)
//   frame    a whole frame headless with the null renderer (logic + physics)
//   draw     a whole frame drawn offscreen at 540 x 960 (the renderer's drawing time is its part)
//   raw      btDiscreteDynamicsWorld::stepSimulation on the same shapes, masses and poses
// Every frame is one 0.02 s step. Prints physics / raw and logic / physics.

#include "RatioReporter.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>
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

// Level12 opened as the game opens it; with `collapse`, 300 of its pieces freed and thrown.
Level Open(bool collapse, bool draw) {
  Level l;
  l.eng = std::make_unique<Engine>();
  // A hair over one step, so that every frame runs exactly one step (float sums of 0.02 drift).
  l.eng->UseFixedFrameTime(kDt * 1.005f);
  Resources::SetContentDir(std::filesystem::path(SALVO_SOURCE_DIR) / "content");
  if (draw) {
    l.eng->GetModule<Screen>().SetSize(540, 960);
    l.eng->GetModule<RenderSystem>().UseOffscreenRenderer();
  }
  SceneFiles::InstallSceneBuilder(*l.eng);
  SceneFiles::LoadBuildList(*l.eng);
  l.scene = &l.eng->LoadSceneNow("Level12");
  l.eng->RunFrames(3);
  if (collapse) {
    int n = 0;
    SceneObject* buildings = l.scene->Find("Buildings");
    for (Rigidbody* b : buildings->GetComponentsInChildren<Rigidbody>()) {
      if (n == kFreed) break;
      for (Collider* c : b->GetSceneObject().GetComponents<Collider>()) c->SetIsTrigger(false);
      b->SetIsKinematic(false);
      b->SetUseGravity(true);
      const float k = static_cast<float>(n % 17) / 17.0f;
      b->SetVelocity({(k - 0.5f) * 8.0f, 4.0f + 6.0f * k, 3.0f * (0.5f - k)});
      ++n;
    }
    l.eng->RunFrame();
  }
  return l;
}

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration: a fresh level, then kFrames frames; time per frame.
void Frame(benchmark::State& state, bool collapse, int what) {  // 0 physics, 1 frame, 2 draw
  double total = 0, drawn = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Open(collapse, what == 2);
    PhysicsWorld& world = l.eng->GetModule<PhysicsWorld>();
    RenderSystem& rs = l.eng->GetModule<RenderSystem>();
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      if (what == 0) world.OnPhysicsStep(kDt);
      else l.eng->RunFrame();
      total += Seconds(t0);
      if (what == 2) drawn += rs.LastFrameStats().drawSeconds;
      ++frames;
    }
    state.PauseTiming();
    l.eng.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_frame"] = total / frames * 1000;
  if (what == 2) {
    state.counters["draw_ms"] = drawn / frames * 1000;
    state.counters["fps"] = frames / total;
  }
}

// The same bodies in a bare Bullet world: kinematic ones as static objects (they do not move),
// freed ones dynamic with their mass, pose and velocity.
void Raw(benchmark::State& state, bool collapse) {
  double total = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Level l = Open(collapse, false);
    auto config = std::make_unique<btDefaultCollisionConfiguration>();
    auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto w = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    w->setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (Collider* c : l.scene->FindAll<Collider>(false)) {
      if (!c->Enabled() || !c->GetSceneObject().ActiveInHierarchy()) continue;
      const Vector3 s = glm::abs(c->GetTransform().LossyScale());
      std::unique_ptr<btCollisionShape> shape;
      if (auto* h = dynamic_cast<ConvexHullCollider*>(c)) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& p : h->Points()) hull->addPoint(btVector3(p.x * s.x, p.y * s.y, p.z * s.z), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        shape = std::move(hull);
      } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        const Vector3 e = b->Size() * s * 0.5f;
        shape = std::make_unique<btBoxShape>(btVector3(e.x, e.y, e.z));
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        shape = std::make_unique<btCapsuleShape>(cap->Radius() * s.x, std::max(0.01f, (cap->Height() - 2 * cap->Radius()) * s.y));
      } else if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
        shape = std::make_unique<btSphereShape>(sp->Radius() * std::max({s.x, s.y, s.z}));
      } else {
        continue;
      }
      const Vector3 p = c->ShapePosition();
      const Quaternion q = c->ShapeRotation();
      const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
      Rigidbody* body = c->AttachedRigidbody();
      if (body && !body->IsKinematic()) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(body->Mass(), inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(body->Mass(), motions.back().get(), shape.get(), inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        const Vector3 v = body->Velocity();
        bodies.back()->setLinearVelocity(btVector3(v.x, v.y, v.z));
        bodies.back()->setDamping(0, 0.05f);
        w->addRigidBody(bodies.back().get());
      } else {
        statics.push_back(std::make_unique<btCollisionObject>());
        statics.back()->setCollisionShape(shape.get());
        statics.back()->setWorldTransform(pose);
        statics.back()->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                          (c->IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        w->addCollisionObject(statics.back().get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      }
      shapes.push_back(std::move(shape));
    }
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      w->stepSimulation(kDt, 0, kDt);
      total += Seconds(t0);
      ++frames;
    }
    state.PauseTiming();
    for (auto& b : bodies) w->removeRigidBody(b.get());
    for (auto& o : statics) w->removeCollisionObject(o.get());
    state.ResumeTiming();
  }
  state.counters["ms_per_frame"] = total / frames * 1000;
  state.counters["bodies"] = 0;
}

void Register() {
  for (bool collapse : {false, true}) {
    const std::string m = collapse ? "collapse" : "intact";
    benchmark::RegisterBenchmark(("Physics/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 0); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Raw/" + m).c_str(), [=](benchmark::State& s) { Raw(s, collapse); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Frame/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 1); })
        ->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Draw540x960/" + m).c_str(), [=](benchmark::State& s) { Frame(s, collapse, 2); })
        ->Iterations(3)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* m : {"intact", "collapse"}) {
    const std::string five = std::string("/") + m + "/iterations:5", three = std::string("/") + m + "/iterations:3";
    const double phys = reporter.Time("Physics" + five), raw = reporter.Time("Raw" + five);
    const double frame = reporter.Time("Frame" + five), draw = reporter.Time("Draw540x960" + three);
    if (phys <= 0 || raw <= 0 || frame <= 0) continue;
    std::printf("Level12 %s, per frame of %d: physics %.2f ms, raw Bullet %.2f ms, logic %.2f ms, offscreen 540x960 frame %.2f ms (%.0f fps)\n",
                m, kFrames, phys / kFrames * 1000, raw / kFrames * 1000, (frame - phys) / kFrames * 1000,
                draw / kFrames * 1000, draw > 0 ? kFrames / draw : 0.0);
    std::printf("physics / raw Bullet (%s) = %.2fx   logic / physics (%s) = %.2f\n", m, phys / raw, m,
                (frame - phys) / phys);
  }
  benchmark::Shutdown();
  return 0;
}
