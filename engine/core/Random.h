#pragma once
// Seedable random numbers. The mapping from the generator's bits to numbers is our own,
// so a seed gives the same numbers on every platform.

#include "engine/math/Math.h"

#include <cstdint>
#include <random>
#include <string>

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 12345u) : gen_(seed) {}
  void Seed(std::uint32_t seed) { gen_.seed(seed); }
  float Value();                              // [0, 1]
  float Range(float minInclusive, float maxInclusive);
  int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  Vector3 InsideUnitSphere();
  Vector2 InsideUnitCircle();
  Vector3 OnUnitSphere();

 private:
  std::uint32_t Next() { return static_cast<std::uint32_t>(gen_()); }
  std::mt19937 gen_;
};

// The engine's shared random source.
class Random {
 public:
  static RandomSource& Source();
  // Seeds the source, and makes `seed` the run's seed that every scene's numbers come from.
  static void SetSeed(std::uint32_t seed);
  static std::uint32_t TheRunSeed();
  // Called as a scene opens: the numbers start again from the run's seed and the scene's name,
  // so a scene draws the same numbers whatever was played before it.
  static void SeedForScene(const std::string& sceneName);
  static float Value() { return Source().Value(); }
  static float Range(float a, float b) { return Source().Range(a, b); }
  static int Range(int a, int b) { return Source().Range(a, b); }
  static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
  static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
  static Vector3 OnUnitSphere() { return Source().OnUnitSphere(); }
};

}  // namespace engine
