#pragma once
// Particles for effects (smoke, dust, sparks, flashes): soft round billboards that face the
// camera, emitted from the object's position at a rate and in bursts, moving under gravity and
// drag, growing and changing colour over their life. Each system is one draw call. A system
// that has finished emitting and whose particles are all gone removes its object when
// `removeWhenDone` is set, so effects are plain copies of a template that clean up after
// themselves. The fields are documented with their defaults in docs/render.md.

#include "engine/assets/Reflect.h"
#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/core/EnumRange.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

// `count` particles at once, `time` seconds after the system starts playing.
struct ParticleBurst {
  float time = 0;
  int count = 10;
};

enum class ParticleShape { Cone = 0, Sphere = 1 };
enum class ParticleBlend { Alpha = 0, Additive = 1 };

class ParticleSystem : public Component, public Colored {
  SALVO_REFLECT(ParticleSystem);

 public:
  struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    float size = 1;  // start size of this particle, scaled by the size curve over life
  };

  // Playing: starts over (time 0, bursts pending); Stop ends emission and lets the particles
  // live out their life; Clear removes the live particles.
  void Play();
  void Stop();
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  // Emits `count` particles now (capped by maxParticles).
  void Emit(int count);
  // Advances the system by `dt` seconds (OnFrame does it with the frame's game or real time).
  void Simulate(float dt);
  // Emission is over and every particle is gone.
  bool IsDone() const { return !playing_ && particles_.empty(); }

  const std::vector<Particle>& Particles() const { return particles_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  float Time() const { return time_; }
  // The colour and size factor of a particle `u` of the way (0..1) through its life.
  Color ColorAt(float u) const;
  float SizeAt(float u) const;

  // Fields (see docs/render.md).
  float duration = 5.0f;
  bool looping = false;
  bool playOnEnable = true;
  bool prewarm = false;  // a looping system starts as if it had run one round already
  float rate = 10.0f;
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  float lifetimeMin = 1.0f, lifetimeMax = 1.5f;
  float speedMin = 1.0f, speedMax = 2.0f;
  ParticleShape shape = ParticleShape::Cone;
  float coneAngle = 25.0f;
  float radius = 0.0f;
  Vector3 gravity{0.0f};
  float drag = 0.0f;
  float sizeMin = 0.5f, sizeMax = 0.5f;
  float endSize = 1.0f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  ParticleBlend blend = ParticleBlend::Alpha;
  bool realTime = false;
  bool worldSpace = true;
  bool removeWhenDone = true;
  int seed = 0;

  // Colored: tints start and end colours alike (tweens and animations drive it).
  Color GetColor() const override { return startColor; }
  void SetColor(const Color& c) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void SpawnOne();
  void EnsureSeeded();

  std::vector<Particle> particles_;
  std::vector<bool> burstDone_;
  RandomSource random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool wasPlaying_ = false;
  bool removing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
};

}  // namespace engine

SALVO_ENUM_RANGE(engine::ParticleShape, engine::ParticleShape::Cone, engine::ParticleShape::Sphere);
SALVO_ENUM_RANGE(engine::ParticleBlend, engine::ParticleBlend::Alpha, engine::ParticleBlend::Additive);
