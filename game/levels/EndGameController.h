#pragma once
// The end of a level: it reports the level's start on its first frame (every time the scene
// starts, reloads included); when the level location announces that every target has died it
// completes the level in the save record and, `_delay` seconds of game time later, opens the
// win window, closing the window that is open.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/inject/Injectable.h"
#include "game/levels/LevelLocation.h"
#include "toolkit/ui/WindowData.h"
#include "toolkit/ui/WindowsController.h"

class EndGameController : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(EndGameController);

 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnAllTargetsDied();
  engine::Routine OpenWinWindow();

  engine::AssetRef<Brassworks::UserInterfaceManager::WindowData> _winWindow;
  float _delay = 0;
  engine::Ref<LevelLocation> _levelLocation;
  engine::Ref<Brassworks::UserInterfaceManager::WindowsController> _windowsController;
};
