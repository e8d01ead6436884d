#include "game/replays/ReplayPlayer.h"

#include "engine/assets/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

ReplayPlayer::ReplayPlayer(engine::Engine& engine, engine::InputScript script, std::function<void()> start)
    : engine_(engine), script_(std::move(script)), start_(std::move(start)) {
  baseFrameRate_ = engine::Application::TargetFrameRate();
}

bool ReplayPlayer::Ended() const { return FramesRun() >= script_.LastFrame(); }

std::uint64_t ReplayPlayer::FramesRun() const { return engine::InputPlayback::Of(engine_).Frame(); }

void ReplayPlayer::Draw() {
  if (auto* rs = engine_.FindModule<engine::RenderSystem>()) rs->OnRender();
}

void ReplayPlayer::RunFrame() {
  PutCameraBack();
  engine_.RunFrame();
}

void ReplayPlayer::Tick() {
  ++tick_;
  if (paused_ || Ended() || (speed_ == Speed::Quarter && tick_ % 4 != 0)) {
    Draw();
    return;
  }
  RunFrame();
}

void ReplayPlayer::SetPaused(bool paused) {
  paused_ = paused;
  if (!paused_) PutCameraBack();
}

void ReplayPlayer::SetSpeed(Speed speed) {
  speed_ = speed;
  // Double speed: the display's pace doubled (frames keep their recorded times).
  const int base = baseFrameRate_ > 0 ? baseFrameRate_ : 60;
  engine::Application::SetTargetFrameRate(speed == Speed::Double ? 2 * base : baseFrameRate_);
}

void ReplayPlayer::StartAgain() {
  cameraBeforeLook_.reset();  // the camera is made again with the level
  start_();
  engine::InputPlayback::Of(engine_).PlayAnew(script_);
  tick_ = 0;
}

void ReplayPlayer::Look(float yawDegrees, float pitchDegrees) {
  if (!paused_) return;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform& t = camera->GetSceneObject().GetTransform();
  if (!cameraBeforeLook_) cameraBeforeLook_ = CameraPlace{t.LocalPosition(), t.LocalRotation()};
  t.SetLocalRotation(engine::math::AngleAxis(yawDegrees, engine::math::Up) * t.LocalRotation() *
                     engine::math::AngleAxis(pitchDegrees, engine::math::Right));
}

void ReplayPlayer::PutCameraBack() {
  if (!cameraBeforeLook_) return;
  if (engine::Camera* camera = engine::Camera::Main()) {
    engine::Transform& t = camera->GetSceneObject().GetTransform();
    t.SetLocalPosition(cameraBeforeLook_->position);
    t.SetLocalRotation(cameraBeforeLook_->rotation);
  }
  cameraBeforeLook_.reset();
}

std::string ReplayPlayer::Status(const std::string& level) const {
  const char* speed = speed_ == Speed::Quarter ? "¼×" : speed_ == Speed::Double ? "2×" : "1×";
  const std::string state = Ended() ? "ended" : paused_ ? "paused (drag to look around)" : "playing";
  return fmt::format("Replay of {} · {} · frame {} of {} · {}", level, speed, FramesRun(), script_.LastFrame(), state);
}
