#pragma once
// Pause in a level: Escape, or the platform's back action (the browser's back gesture on the web
// page), opens the pause window over the game window, resumes from the pause window, and in any
// other window but the win window goes back one window (as its Back does).
// Game time stands still (time scale 0) and the sounds playing are held while the pause window is the open one, or the window
// it opened (settings), and while the game's window has lost the focus; on return the scale
// goes back to what it was and the engine's clamp of a long frame keeps the first frame short. It sits
// next to the scene's WindowsController; the scale goes back when it goes
// (a restart).

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/NotCopied.h"
#include "toolkit/ui/WindowData.h"
#include "toolkit/ui/WindowsController.h"

union SDL_Event;

class PauseController : public engine::Component {
  SALVO_REFLECT(PauseController);

 public:
  bool Paused() const { return paused_; }
  bool FocusLost() const { return focusLost_; }
  // The window of the game has lost (false) or regained (true) the focus.
  void SetFocused(bool focused) { focusLost_ = !focused; }
  // What Escape does: open the pause window, or go back one window.
  void Escape();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void OnSdlEvent(const SDL_Event& e);
  Brassworks::UserInterfaceManager::WindowsController* Windows() const;
  bool Is(const Brassworks::UserInterfaceManager::Window* w,
          const engine::AssetRef<Brassworks::UserInterfaceManager::WindowData>& data) const;
  void Apply();

  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _pauseWindow;
  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _gameWindow;
  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _winWindow;

  bool focusLost_ = false;
  bool paused_ = false;
  float scaleBefore_ = 1;
  engine::NotCopied<engine::EventConnection> sdl_;
};

// The pause window's quit button: ends the game on the desktop; a web page cannot close its
// tab, so there the button hides itself.
#include "toolkit/ui/AbstractButton.h"
class QuitButton : public Brassworks::UserInterfaceManager::AbstractButton {
 protected:
  void OnCreate() override;
  void OnButtonClick() override;
};
