#pragma once
// The boot scene's loader: on creation it asks the level list for the scene to play and
// loads it in place of every open scene. In the editor it only does so when the stored
// preference LOAD_KEY is not 0, so that a developer can play whichever scene is open.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "game/levels/LevelsContainer.h"

class LoadLevelOnAwake : public engine::Component {
  SALVO_REFLECT(LoadLevelOnAwake);

 public:
  static constexpr const char* LOAD_KEY = "LoadLevelOnStart";

  void OnCreate() override;

 private:
  engine::AssetRef<LevelsContainer> _container;
};
