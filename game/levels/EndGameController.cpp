#include "game/levels/EndGameController.h"

#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "game/levels/LevelStars.h"
#include "game/replays/LastLevelRun.h"
#include "persistence/AnalyticsEventSender.h"
#include "persistence/GameSaver.h"

SALVO_COMPONENT(EndGameController) {
  t.Field("_winWindow", &EndGameController::_winWindow).Required();
  t.Field("_delay", &EndGameController::_delay);
}

void EndGameController::Inject(engine::Injector& in) {
  in.Into(_levelLocation);
  in.Into(_windowsController);
}

void EndGameController::OnCreate() { _levelLocation->onAllTargetsDied.Add(this, &EndGameController::OnAllTargetsDied); }

void EndGameController::OnFirstFrame() {
  AnalyticsEventSender::LevelStarted(GameSaver::Save().LevelProgress.LevelNumberView);
}

void EndGameController::OnDestroy() {
  if (_levelLocation) _levelLocation->onAllTargetsDied.Remove(this, &EndGameController::OnAllTargetsDied);
}

void EndGameController::OnAllTargetsDied() {
  GameSaver::CompleteLevel();
  StartRoutine(OpenWinWindow());
}

engine::Routine EndGameController::OpenWinWindow() {
  co_await engine::WaitSeconds(_delay);
  if (auto* run = GetEngine().FindModule<LastLevelRun>()) {
    const LevelStars* stars = GetEngine().FindObjectOfType<LevelStars>(true);
    run->LevelWon(stars ? stars->EarnedStars() : 0);
  }
  if (_windowsController) _windowsController->OpenWindow(_winWindow, true);
}
