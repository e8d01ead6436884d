#include "engine/render/ParticleSystem.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Describes one entry of the `bursts` list that ParticleSystem registers below.
SALVO_RECORD(ParticleBurst) {
  t.Field("time", &ParticleBurst::time);
  t.Field("count", &ParticleBurst::count);
}

// Only the settings are listed; run state such as time_, emitDebt_ and burstDone_ is rebuilt by
// Play.
SALVO_COMPONENT(ParticleSystem) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnEnable", &ParticleSystem::playOnEnable);
  t.Field("prewarm", &ParticleSystem::prewarm);
  t.Field("rate", &ParticleSystem::rate);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("lifetimeMin", &ParticleSystem::lifetimeMin);
  t.Field("lifetimeMax", &ParticleSystem::lifetimeMax);
  t.Field("speedMin", &ParticleSystem::speedMin);
  t.Field("speedMax", &ParticleSystem::speedMax);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("radius", &ParticleSystem::radius);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("drag", &ParticleSystem::drag);
  t.Field("sizeMin", &ParticleSystem::sizeMin);
  t.Field("sizeMax", &ParticleSystem::sizeMax);
  t.Field("endSize", &ParticleSystem::endSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("endColor", &ParticleSystem::endColor);
  t.Field("blend", &ParticleSystem::blend);
  t.Field("realTime", &ParticleSystem::realTime);
  t.Field("worldSpace", &ParticleSystem::worldSpace);
  t.Field("removeWhenDone", &ParticleSystem::removeWhenDone);
  t.Field("seed", &ParticleSystem::seed);
}

// Seeds once per component, so a second Play continues the random sequence instead of repeating
// it, and changing `seed` after the first spawn has no effect. A seed of 0 draws one from the
// shared Random; any other value makes the effect repeatable.
void ParticleSystem::EnsureSeeded() {
  if (seeded_) return;
  random_.Seed(seed != 0 ? static_cast<std::uint32_t>(seed) : static_cast<std::uint32_t>(Random::Range(1, 0x7fffffff)));
  seeded_ = true;
}

void ParticleSystem::Play() {
  EnsureSeeded();
  playing_ = true;
  // Stays set after the system ends: OnEnable uses it to avoid a restart, OnFrame to tell a
  // finished system from one that never ran.
  wasPlaying_ = true;
  time_ = 0;
  emitDebt_ = 0;
  burstDone_.assign(bursts.size(), false);
  // Bursts at time 0 show on the first frame.
  for (std::size_t b = 0; b < bursts.size(); ++b)
    if (bursts[b].time <= 0) {
      // Marked here so that Simulate does not fire the same burst again in this round.
      burstDone_[b] = true;
      for (int i = 0; i < bursts[b].count; ++i) SpawnOne();
    }
  // Steps of about 1/30 s: a duration of 3 gives 90 steps. playing_ must already be true, or
  // Simulate would emit nothing.
  if (prewarm && looping && duration > 0) {
    const int steps = static_cast<int>(std::ceil(duration * 30.0f));
    for (int i = 0; i < steps; ++i) Simulate(duration / float(steps));
  }
}

void ParticleSystem::Stop() { playing_ = false; }

// The end alpha scales by new over old start alpha: with start 0.8, end 0.4 and c.a 0.4 the end
// becomes 0.2. A start alpha of 0 has no ratio, so the end alpha is kept. endColor goes first
// because it needs the old startColor.
void ParticleSystem::SetColor(const Color& c) {
  // Keep the end colour's fade relative to the start.
  endColor = Color(c.r, c.g, c.b, endColor.a * (startColor.a > 0 ? c.a / startColor.a : 1.0f));
  startColor = c;
}

Color ParticleSystem::ColorAt(float u) const { return Color::Lerp(startColor, endColor, math::Clamp01(u)); }

float ParticleSystem::SizeAt(float u) const { return math::Lerp(1.0f, endSize, math::Clamp01(u)); }

void ParticleSystem::SpawnOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  const Transform& tr = GetTransform();
  const Vector3 origin = worldSpace ? tr.Position() : Vector3(0.0f);
  Vector3 dir;
  if (shape == ParticleShape::Sphere) {
    dir = random_.OnUnitSphere();
  } else {
    // Uniform over the cap of directions within coneAngle of the object's forward axis.
    const float half = std::clamp(coneAngle, 0.0f, 180.0f) * Deg2Rad;
    const float cosT = math::Lerp(1.0f, std::cos(half), random_.Value());
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random_.Value() * 2.0f * Pi;
    const Vector3 local(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    dir = tr.Rotation() * local;
  }
  p.position = origin + (radius > 0 ? random_.InsideUnitSphere() * radius : Vector3(0.0f));
  p.velocity = dir * random_.Range(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
  p.lifetime = std::max(0.001f, random_.Range(std::min(lifetimeMin, lifetimeMax), std::max(lifetimeMin, lifetimeMax)));
  p.size = random_.Range(std::min(sizeMin, sizeMax), std::max(sizeMin, sizeMax));
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  EnsureSeeded();
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
  // Written this way round so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // Age and move the live particles; the dead ones go (order kept: emission order).
  const float dragFactor = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  // Compacts in place: kept never passes i, so no unread particle is overwritten.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // The exponential makes two half steps slow a particle as much as one whole step.
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position += p.velocity * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  // After Stop the particles above still age and move; only emission ends here.
  if (!playing_) return;
  const float before = time_;
  time_ += dt;
  // Both sizes are checked because `bursts` is public and may change length after Play.
  for (std::size_t b = 0; b < bursts.size() && b < burstDone_.size(); ++b)
    if (!burstDone_[b] && bursts[b].time <= time_) {
      burstDone_[b] = true;
      for (int i = 0; i < bursts[b].count; ++i) SpawnOne();
    }
  // Continuous emission over the part of this step inside the duration (all of it when looping).
  const float end = looping ? time_ : std::min(time_, duration);
  if (rate > 0 && end > before) {
    // Fractions wait for later steps: rate 10 at 60 frames a second adds about 0.167 a step, one
    // particle every six steps.
    emitDebt_ += rate * (end - before);
    const int n = static_cast<int>(emitDebt_ + 1e-4f);  // steps that add up to a whole one count it
    emitDebt_ -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) SpawnOne();
  }
  if (time_ >= duration) {
    if (looping) {
      // Keeps the overshoot, so 5.2 in a 5 s round becomes 0.2. The floor avoids fmod by zero.
      time_ = std::fmod(time_, std::max(duration, 0.001f));
      burstDone_.assign(bursts.size(), false);
      for (std::size_t b = 0; b < bursts.size(); ++b)  // bursts already due in the new round
        if (bursts[b].time <= time_) {
          burstDone_[b] = true;
          for (int i = 0; i < bursts[b].count; ++i) SpawnOne();
        }
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::OnEnable() {
  GetEngine().GetModule<RenderSystem>().Add(this);
  // Play reads the fields at once, so they should be set before the component is enabled.
  if (playOnEnable && !wasPlaying_) Play();
}

void ParticleSystem::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

void ParticleSystem::OnFrame() {
  const TimeState& t = GetEngine().GetTime();
  Simulate(realTime ? t.unscaledDeltaTime : t.deltaTime);
  if (removeWhenDone && wasPlaying_ && !removing_ && IsDone()) {
    // Set first so that the object is handed to Destroy only once.
    removing_ = true;
    GetEngine().Destroy(GetSceneObject());
  }
}

}  // namespace engine
