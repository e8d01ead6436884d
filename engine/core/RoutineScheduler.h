#pragma once
// Keeps the running routines and resumes them at their phases of the frame.

#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;
class Component;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  // Frame waits, game and real seconds, conditions.
  void ResumeFramePhase();
  // Routines waiting for a physics step that has now passed.
  void ResumePhysicsPhase();
  void Stop(const std::shared_ptr<RoutineState>& state);
  void StopAll();
  std::size_t RunningCount() const;

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  void Compact();

  Engine& engine_;
  std::vector<std::shared_ptr<RoutineState>> all_;
  int passes_ = 0;
};

}  // namespace engine
