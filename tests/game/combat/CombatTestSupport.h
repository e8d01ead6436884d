#pragma once
// A level in code for combat tests: physics, an injection container with the scene's sound
// player, a fresh save record, and builders for shells, pieces and targets.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/BaseDamagable.h"
#include "game/combat/Bomb.h"
#include "game/combat/Projectile.h"
#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverBase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace combat_test {

constexpr int kPieceLayer = 7;
constexpr int kTargetLayer = 9;
constexpr int kShellLayer = 10;
constexpr std::uint32_t kBlastMask = (1u << kPieceLayer) | (1u << kTargetLayer);

// A target that counts the hits it takes.
class CountingTarget : public BaseDamagable {
 public:
  void Hit(float damage) override {
    ++hits;
    BaseDamagable::Hit(damage);
  }
  int hits = 0;
};

class CombatTest : public testing_support::EngineTest {
 protected:
  CombatTest() {
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    engine->UseFixedFrameTime(engine->GetTime().fixedDeltaTime);  // one physics step per frame
    engine::SceneObject& sound = Make("Audio");
    auto& source = sound.AddComponent<engine::AudioSource>();
    audio = &sound.AddComponent<AudioManager>();
    audio->SetSource(&source);
    Container().BindInstance(*audio);
  }
  ~CombatTest() override { Plinth::GameSaver::GameSaverBase::ForgetAll(); }

  engine::Injector& Container() { return scene->Service<engine::Injector>(); }
  // Installs the container and injects what the scene holds (once), and anything made later.
  void Inject(engine::Component& c) {
    if (!Container().HasInjected()) Container().InstallAndInject();
    Container().QueueForInjection(c);
  }
  void Steps(int n) { engine->RunFrames(n); }

  // A shell template: body, ball collider, Projectile and Bomb, on a layer of its own.
  engine::SceneObject& ShellTemplate(float detectRadius = 3.0f) {
    engine::SceneObject& t = Make("ShellTemplate");
    t.SetLayer(kShellLayer);
    auto& body = t.AddComponent<engine::Rigidbody>();
    body.SetMass(2.0f);
    t.AddComponent<engine::SphereCollider>().SetRadius(0.15f);
    auto& bomb = t.AddComponent<Bomb>();
    bomb.SetBuildingLayer(kBlastMask);
    bomb.SetDetectRadius(detectRadius);
    bomb.SetExplosionForce(800.0f);
    bomb.SetExplosionRadius(detectRadius + 3.0f);
    auto& projectile = t.AddComponent<Projectile>();
    projectile.SetRigidbody(&body);
    projectile.SetBomb(&bomb);
    t.SetActive(false);  // a template, not a shell
    return t;
  }
  // A copy of the template through the container, at `position`, given `velocity` by an impulse.
  Projectile& Fire(engine::SceneObject& templ, const engine::Vector3& position, const engine::Vector3& velocity) {
    if (!Container().HasInjected()) Container().InstallAndInject();
    engine::SceneObject& shell = Container().Copy(templ, {.position = position});
    shell.SetName("Shell");
    shell.SetActive(true);
    auto* p = shell.GetComponent<Projectile>();
    p->Rigidbody()->AddForce(velocity * p->Rigidbody()->Mass(), engine::ForceMode::Impulse);
    return *p;
  }

  // A box piece with a body; kinematic trigger when `held` (as BrokenPiecesSettings leaves it).
  engine::BoxCollider& Piece(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                             bool held = true, engine::Transform* parent = nullptr) {
    engine::SceneObject& o = Make(name, parent);
    o.SetLayer(kPieceLayer);
    o.GetTransform().SetPosition(pos);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    auto& b = o.AddComponent<engine::Rigidbody>();
    b.SetMass(5.0f);
    if (held) {
      c.SetIsTrigger(true);
      b.SetIsKinematic(true);
      b.SetUseGravity(false);
    }
    return c;
  }
  // A static box on the target layer (ground, walls).
  engine::BoxCollider& Static(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                              int layer = 0) {
    engine::SceneObject& o = Make(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(pos);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    return c;
  }
  // A target of `colliders` small boxes below its object, each on the target layer.
  template <class T = CountingTarget>
  T& Target(const std::string& name, const engine::Vector3& pos, int colliders = 1, engine::Transform* parent = nullptr) {
    engine::SceneObject& o = Make(name, parent);
    o.GetTransform().SetPosition(pos);
    auto& target = o.AddComponent<T>();
    for (int i = 0; i < colliders; ++i) {
      engine::SceneObject& part = Make(name + "Part" + std::to_string(i), &o.GetTransform());
      part.SetLayer(kTargetLayer);
      part.GetTransform().SetLocalPosition({0, 0.4f * static_cast<float>(i), 0});
      part.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
    }
    return target;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& r : scene->Roots())
      if (r->Name() == name && !r->IsDestroyPending()) ++n;
    return n;
  }

  AudioManager* audio = nullptr;
};

}  // namespace combat_test
