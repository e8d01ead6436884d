#pragma once
// Time as the game sees it. The static accessors read the current engine.

#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0;          // game time of this frame (scaled)
  float unscaledDeltaTime = 0;  // real time of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double time = 0;              // game time since start
  double unscaledTime = 0;      // real time since start
  double fixedTime = 0;         // game time of the physics steps taken
  std::uint64_t frameCount = 0;
  std::uint64_t stepCount = 0;  // physics steps taken
  bool inPhysicsStep = false;
  int maxStepsPerFrame = 8;
  float maxDeltaTime = 0.1f;    // game time counted for one frame at most
};

class Time {
 public:
  // Inside a physics step this is the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);  // 0 stops game time; negative values are taken as 0
  static double GameTime();
  static double RealTime();
  static std::uint64_t FrameCount();
  static std::uint64_t PhysicsStepCount();
};

}  // namespace engine
