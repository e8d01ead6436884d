#include "engine/render/RenderDemo.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/Textures.h"
#include "engine/render/VirtualCamera.h"

#include <cmath>

namespace engine {

void BuildRenderDemo(Scene& scene, const RenderDemoOptions& opt) {
  SceneObject& env = scene.CreateObject("Environment");
  env.SetActive(false);
  auto& mood = env.AddComponent<RenderEnvironment>();
  mood.fogEnabled = true;
  mood.fogStart = 20;
  mood.fogEnd = 75;
  env.SetActive(true);

  SceneObject& cam = scene.CreateObject("Main Camera");
  // Looking down at (0, 0, 3): atan(9 / 16) below the horizon.
  const Vector3 look{29.3578f, 0, 0};
  cam.GetTransform().SetPosition({0, 9, -13});
  cam.GetTransform().SetEulerAngles(look);
  cam.AddComponent<Camera>().SetFieldOfView(60);
  cam.AddComponent<CameraBrain>().SetBlendTime(0);

  SceneObject& view = scene.CreateObject("Demo View");
  view.GetTransform().SetPosition({0, 9, -13});
  view.GetTransform().SetEulerAngles(look);
  view.AddComponent<VirtualCamera>().SetFieldOfView(60);

  SceneObject& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<Light>();

  SceneObject& ground = scene.CreateObject("Ground");
  ground.GetTransform().SetPosition({0, -0.5f, 10});
  ground.GetTransform().SetLocalScale({60, 1, 60});
  ground.AddComponent<MeshRenderer>(Mesh::Box(), Color(0.45f, 0.62f, 0.35f)).SetCastShadows(false);

  const Color colors[5] = {{0.85f, 0.25f, 0.2f}, {0.25f, 0.45f, 0.85f}, {0.95f, 0.8f, 0.3f}, {0.6f, 0.35f, 0.75f},
                           {0.9f, 0.55f, 0.2f}};
  const Vector3 spots[5] = {{-3.5f, 1, 2}, {0, 1.5f, 5}, {3.5f, 1, 2}, {-2, 0.75f, 9}, {4, 2, 9}};
  const Vector3 sizes[5] = {{2, 2, 2}, {2, 3, 2}, {2, 2, 2}, {1.5f, 1.5f, 1.5f}, {2, 4, 2}};
  for (int i = 0; i < opt.boxes && i < 5; ++i) {
    SceneObject& b = scene.CreateObject("Box " + std::to_string(i + 1));
    b.GetTransform().SetPosition(spots[i]);
    b.GetTransform().SetLocalScale(sizes[i]);
    b.GetTransform().SetEulerAngles({0, 20.0f * i, 0});
    b.AddComponent<MeshRenderer>(Mesh::Box(), colors[i]);
  }
  // A grid of extra boxes further back (the benchmark's crowd).
  const int extra = opt.boxes - 5;
  const int side = extra > 0 ? static_cast<int>(std::ceil(std::sqrt(double(extra)))) : 0;
  for (int i = 0; i < extra; ++i) {
    const int gx = i % side, gz = i / side;
    SceneObject& b = scene.CreateObject("Crowd Box");
    b.GetTransform().SetPosition({(gx - side * 0.5f) * 1.6f, 0.5f, 14.0f + gz * 1.6f});
    b.GetTransform().SetLocalScale({1, 1 + (i % 3) * 0.5f, 1});
    b.AddComponent<MeshRenderer>(Mesh::Box(), colors[i % 5]);
  }

  if (opt.effects) {
    SceneObject& smoke = scene.CreateObject("Smoke Plume");
    smoke.SetActive(false);
    smoke.GetTransform().SetPosition({-4.5f, 0.2f, 13});
    smoke.GetTransform().SetEulerAngles({-90, 0, 0});
    auto& plume = smoke.AddComponent<ParticleSystem>();
    plume.looping = true;
    plume.prewarm = true;
    plume.duration = 3;
    plume.rate = 10;
    plume.lifetimeMin = 3.5f;
    plume.lifetimeMax = 4.5f;
    plume.speedMin = 1.2f;
    plume.speedMax = 1.8f;
    plume.coneAngle = 12;
    plume.radius = 0.3f;
    plume.gravity = {0.35f, 0.4f, 0};  // rises and leans with the wind
    plume.drag = 0.4f;
    plume.sizeMin = 0.9f;
    plume.sizeMax = 1.3f;
    plume.endSize = 3.0f;
    plume.startColor = Color(0.3f, 0.29f, 0.28f, 0.9f);
    plume.endColor = Color(0.75f, 0.75f, 0.76f, 0.0f);
    plume.seed = 11;
    smoke.SetActive(true);

    SceneObject& boom = scene.CreateObject("Burst");
    boom.SetActive(false);
    boom.GetTransform().SetPosition({3.2f, 0.4f, -1.0f});
    auto& burst = boom.AddComponent<ParticleSystem>();
    burst.looping = true;
    burst.duration = 1.6f;
    burst.rate = 0;
    burst.bursts = {{0, 80}};
    burst.shape = ParticleShape::Sphere;
    burst.speedMin = 1.5f;
    burst.speedMax = 5.0f;
    burst.lifetimeMin = 0.5f;
    burst.lifetimeMax = 1.1f;
    burst.gravity = {0, -3, 0};
    burst.drag = 2.5f;
    burst.sizeMin = 0.5f;
    burst.sizeMax = 1.1f;
    burst.endSize = 0.4f;
    burst.startColor = Color(1.0f, 0.6f, 0.15f, 1.0f);
    burst.endColor = Color(0.3f, 0.27f, 0.25f, 0.0f);
    burst.seed = 5;
    boom.SetActive(true);
  }
  // The benchmark's extra systems: columns of particles over the crowd, each near its cap.
  for (int i = 0; i < opt.extraSystems; ++i) {
    SceneObject& o = scene.CreateObject("Extra Particles");
    o.SetActive(false);
    o.GetTransform().SetPosition({-6.0f + 2.4f * float(i % 6), 0.5f, 16.0f + 6.0f * float(i / 6)});
    o.GetTransform().SetEulerAngles({-90, 0, 0});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.prewarm = true;
    ps.duration = 2;
    ps.lifetimeMin = ps.lifetimeMax = 2;
    ps.rate = float(opt.particlesPerSystem) / 2.0f;
    ps.maxParticles = opt.particlesPerSystem;
    ps.speedMin = 1;
    ps.speedMax = 2.5f;
    ps.coneAngle = 30;
    ps.sizeMin = 0.3f;
    ps.sizeMax = 0.6f;
    ps.startColor = Color(0.9f, 0.6f, 0.3f, 0.8f);
    ps.endColor = Color(0.5f, 0.5f, 0.5f, 0.0f);
    ps.blend = i % 2 ? ParticleBlend::Additive : ParticleBlend::Alpha;
    ps.seed = 100 + i;
    o.SetActive(true);
  }

  if (opt.line) {
    SceneObject& l = scene.CreateObject("Flight Line");
    auto& line = l.AddComponent<LineRenderer>();
    line.SetColor(Color(1.0f, 1.0f, 1.0f));
    line.SetWidth(0.25f);
    const int n = 24;
    line.SetPositionCount(n);
    for (int i = 0; i < n; ++i) {
      const float u = float(i) / float(n - 1);
      line.SetPosition(i, {-6 + 12 * u, 0.3f + 6.0f * u * (1 - u) * 4 * 0.5f, -2 + 4 * u});
    }
  }
  if (opt.decal) {
    SceneObject& d = scene.CreateObject("Crosshair");
    d.GetTransform().SetPosition({0.5f, 100, -1});
    d.GetTransform().SetEulerAngles({90, 0, 0});
    auto& proj = d.AddComponent<DecalProjector>();
    proj.SetTexturePath("pictures/crosshair.png");  // the picture the scene file names too
    proj.SetTexture(Textures::Load(proj.TexturePath()));
    proj.SetSize({3, 3});
    proj.SetDepth(120);
  }
}

}  // namespace engine
