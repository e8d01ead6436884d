#pragma once

#include "engine/assets/Asset.h"
#include "persistence/store/ScriptableSaveDataBase.h"

#include <memory>
#include <string>

namespace Plinth::GameSaver {

// Editor only: the asset that holds the profile of this name instead of its file.
struct ProfileOverride {
  std::string Name;
  engine::AssetRef<ScriptableSaveDataBase> Profile;
};

}  // namespace Plinth::GameSaver
