#pragma once
// Plays a recording in the window as a player watches a replay: paused, at a quarter, normal or
// double speed, started again, and looked around while paused. Whatever the player does, the
// recorded frames run exactly as recorded, so the replay ends in the recorded state:
//   - a paused tick, and three ticks of four at a quarter speed, only draw the picture again (no
//     frame runs, nothing in the game moves);
//   - double speed runs one frame per tick at twice the display's pace;
//   - the free look turns the camera while paused and puts it back exactly before a frame runs;
//   - starting again opens the level again from the recorded start (`start`) and plays the
//     recording from its first frame.
// The window's own input never reaches the game during a replay (app/ReplayWindow.cpp).

#include "engine/math/Math.h"
#include "engine/ui/InputScript.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

class ReplayPlayer {
 public:
  enum class Speed { Quarter, Normal, Double };

  // The recording plays from its recorded start already (its level opened, the script playing);
  // `start` puts that start in place again and opens the level, to start again.
  ReplayPlayer(engine::Engine& engine, engine::InputScript script, std::function<void()> start);

  // One picture of the display.
  void Tick();
  bool Ended() const;
  std::uint64_t FramesRun() const;
  std::uint64_t Frames() const { return script_.LastFrame(); }

  bool Paused() const { return paused_; }
  void SetPaused(bool paused);
  void SetSpeed(Speed speed);
  Speed GetSpeed() const { return speed_; }
  void StartAgain();
  // While paused: turns the view about the vertical (yaw) and across (pitch), in degrees.
  void Look(float yawDegrees, float pitchDegrees);
  // "Replay · Level1 · 1× · frame 120 of 400 · paused"
  std::string Status(const std::string& level) const;

 private:
  void Draw();
  void RunFrame();
  void PutCameraBack();

  engine::Engine& engine_;
  engine::InputScript script_;
  std::function<void()> start_;
  bool paused_ = false;
  Speed speed_ = Speed::Normal;
  std::uint64_t tick_ = 0;
  int baseFrameRate_ = 0;
  struct CameraPlace {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  std::optional<CameraPlace> cameraBeforeLook_;
};
