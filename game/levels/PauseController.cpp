#include "game/levels/PauseController.h"

#include "engine/assets/Registry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "toolkit/ui/Window.h"

#include <SDL.h>

using Brassworks::UserInterfaceManager::Window;
using Brassworks::UserInterfaceManager::WindowsController;

SALVO_COMPONENT(PauseController) {
  t.Field("_pauseWindow", &PauseController::_pauseWindow).Required();
  t.Field("_gameWindow", &PauseController::_gameWindow).Required();
  t.Field("_winWindow", &PauseController::_winWindow);
  t.Operation("Escape", &PauseController::Escape);
}

WindowsController* PauseController::Windows() const { return GetSceneObject().GetComponent<WindowsController>(); }

bool PauseController::Is(const Window* w,
                         const engine::AssetRef<Brassworks::UserInterfaceManager::WindowData>& data) const {
  return w && data && w->Data && w->Data->Id() == data->Id();
}

void PauseController::OnEnable() {
  sdl_ = GetEngine().GetModule<engine::RenderSystem>().onSdlEvent.Connect([this](const SDL_Event& e) { OnSdlEvent(e); });
}

void PauseController::OnDisable() {
  sdl_ = engine::EventConnection();
  if (paused_) {
    engine::Time::SetTimeScale(scaleBefore_);
    GetEngine().GetModule<engine::AudioSystem>().SetPaused(false);
  }
  paused_ = false;
}

void PauseController::OnSdlEvent(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return;
  if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocused(false);
  if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocused(true);
}

void PauseController::Escape() {
  WindowsController* windows = Windows();
  if (!windows) return;
  const Window* current = windows->CurrentWindow();
  if (Is(current, _winWindow)) return;
  if (Is(current, _gameWindow)) windows->OpenWindow(_pauseWindow, true);
  else if (Is(current, _pauseWindow)) windows->OpenWindow(_gameWindow, true);  // resume
  else windows->OpenPreviousWindow();
}

void PauseController::OnFrame() {
  // The platform's back action (the browser's back gesture) does what Escape does.
  if (engine::Input::GetKeyDown(engine::Key::Escape) || engine::Input::GetKeyDown(engine::Key::Back)) Escape();
  Apply();
}

void PauseController::Apply() {
  bool windowPause = false;
  if (const WindowsController* windows = Windows()) {
    const auto& list = windows->WindowsList();
    const std::size_t n = list.size();
    const Window* current = n ? list[n - 1].Get() : nullptr;
    windowPause = Is(current, _pauseWindow) || (n >= 2 && Is(list[n - 2].Get(), _pauseWindow) && !Is(current, _gameWindow));
  }
  const bool pause = windowPause || focusLost_;
  if (pause && !paused_) {
    scaleBefore_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    GetEngine().GetModule<engine::AudioSystem>().SetPaused(true);
  } else if (!pause && paused_) {
    engine::Time::SetTimeScale(scaleBefore_);
    GetEngine().GetModule<engine::AudioSystem>().SetPaused(false);
  }
  paused_ = pause;
}

void QuitButton::OnCreate() {
  AbstractButton::OnCreate();
#ifdef __EMSCRIPTEN__
  GetSceneObject().SetActive(false);
#endif
}

void QuitButton::OnButtonClick() { GetEngine().RequestQuit(); }

SALVO_COMPONENT(QuitButton) { t.Base<Brassworks::UserInterfaceManager::AbstractButton>(); }
