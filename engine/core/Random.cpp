#include "engine/core/Random.h"

namespace engine {

// Keeps 24 bits, which a float holds exactly; 0xFFFFFF gives 1.
float RandomSource::Value() { return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF); }

float RandomSource::Range(float a, float b) { return a + (b - a) * Value(); }

int RandomSource::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Scales by multiply and shift: with span 10, a draw of 0x80000000 gives a + 5.
  return static_cast<int>(a + static_cast<std::int64_t>((static_cast<std::uint64_t>(Next()) * span) >> 32));
}

Vector3 RandomSource::InsideUnitSphere() {
  // Rejecting points outside the sphere keeps the density even.
  for (;;) {
    Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector2 RandomSource::InsideUnitCircle() {
  for (;;) {
    Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector3 RandomSource::OnUnitSphere() {
  for (;;) {
    Vector3 p = InsideUnitSphere();
    const float l = glm::length(p);
    // Near-zero vectors are redrawn to avoid dividing by almost nothing.
    if (l > 1e-3f) return p / l;
  }
}

RandomSource& Random::Source() {
  static RandomSource source;
  return source;
}

namespace {
std::uint32_t& RunSeed() {
  static std::uint32_t seed = 12345u;
  return seed;
}
}  // namespace

std::uint32_t Random::TheRunSeed() { return RunSeed(); }

void Random::SetSeed(std::uint32_t seed) {
  RunSeed() = seed;
  Source().Seed(seed);
}

void Random::SeedForScene(const std::string& sceneName) {
  std::uint32_t h = 2166136261u;  // FNV-1a over the name, then mixed with the run's seed
  for (unsigned char c : sceneName) h = (h ^ c) * 16777619u;
  Source().Seed(RunSeed() ^ (h * 2654435761u));
}

}  // namespace engine
