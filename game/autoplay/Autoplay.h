#pragma once
// Plays the game as a player would, through the real input path: from the boot scene, the
// tutorial (the wheels turned in the taught order and directions, a touch on the fire button),
// then every level in list order until the list comes back to the first level.
//
// It aims from what the player sees: the targets' positions, the wheels on the screen, the
// preview's impact point. The turn and the elevation are set by dragging the wheels (never by
// writing the cannon's transforms); before each shot the impact point is checked against the
// aim point; it fires with a touch on the fire button's collider once the cannon is loaded and
// waits for the shell to end. A level is won when its last target dies within the level's shot
// budget (ShotBudget, default 5).

#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class Cannon;
class SteeringWheelUI;

class Autoplay {
 public:
  struct LevelResult {
    std::string name;
    int shots = 0;
    int budget = 5;
    double seconds = 0;  // game time from the level's start to its win (or the give-up)
    bool won = false;
    std::string why;  // what went wrong, when not won
    // The state hash (StateHash) as the play of the level began, on the first frame after its
    // scene opened, and as it ended: the same whether the level was opened alone or reached
    // after others.
    std::uint64_t startHash = 0;
    std::uint64_t endHash = 0;
  };
  struct Options {
    bool progressBar = false;        // a progress bar on the terminal (stderr)
    double levelTimeLimit = 240.0;   // game seconds a level may take
    int maxLevels = 100;             // stops a list that never comes back
    bool tutorialDone = false;       // count the tutorial as done (in memory) for a single level
    long long frameLimit = -1;       // stop after this many frames (a look at a moment of play); < 0: none
    std::function<bool()> onFrame;   // asked after every frame; false stops the play (tests that watch it)
  };

  Autoplay(engine::Engine& engine, std::ostream& out, Options options);

  // Plays from the scene open now until the level list wraps; prints a line per level and a
  // summary. Returns 0 when every level was won within its budget, else 1.
  int Run();
  const std::vector<LevelResult>& Results() const { return results_; }

 private:
  // Frames, with a bound in game seconds; the condition is tested after each frame.
  bool RunUntil(const std::function<bool()>& done, double seconds);
  // Frames until a scene with a cannon is open and has run its first frame, which is where a
  // level opened before the first frame (`--scene`) stands after one: every level's play begins
  // at that point, however its scene was reached.
  bool RunUntilLevelStarts(double seconds);
  void Frames(int n);
  int Play();
  void Step();  // one frame (stops the play at the frame limit)
  // Input through the event system's queue, one action per frame.
  void Tap(const engine::Vector2& p);
  void DragArc(const SteeringWheelUI& wheel, float degrees);
  // Sets a wheel's value by drags; returns the value reached.
  float SetWheel(SteeringWheelUI& wheel, float value);

  LevelResult PlayLevel(const std::string& name);
  bool TeachWheels(std::string& why);
  bool AimAt(const engine::Vector3& point, std::string& why);
  bool Fire(std::string& why);
  int LivingTargets() const;
  std::vector<engine::Vector3> TargetPoints() const;
  engine::Vector3 ChooseAimPoint() const;
  bool GoToNextLevel(const std::string& from);
  void Progress(const std::string& level, int shots, int budget);

  engine::Engine& engine_;
  std::ostream& out_;
  Options options_;
  std::vector<LevelResult> results_;
  Cannon* cannon_ = nullptr;
  float blastRadius_ = 3.0f;
};
