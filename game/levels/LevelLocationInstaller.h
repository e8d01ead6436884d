#pragma once
// Part of a level scene's setup: binds the scene's LevelLocation in the injection container,
// for the components that receive it (count labels, the end-of-game controller, the bullet
// camera).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Installer.h"
#include "game/levels/LevelLocation.h"

class LevelLocationInstaller : public engine::Component, public engine::Installer {
  SALVO_REFLECT(LevelLocationInstaller);

 public:
  void InstallBindings(engine::Injector& container) override;
  void SetLevelLocation(LevelLocation* location) { _levelLocation = location; }

 private:
  engine::Ref<LevelLocation> _levelLocation;
};
