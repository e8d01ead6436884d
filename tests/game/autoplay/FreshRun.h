#pragma once
// A game run as `salvo --headless` makes one, for the autoplay and replay tests: the statics a
// run starts from (data directory, loaded assets, random seed), then the engine set up with the
// fixed frame time, the scene files and the build list, any scene allowed, at 540 x 960.

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"

#include <filesystem>

namespace game_test {

// Before the engine is made.
inline void StartFreshRun(const std::filesystem::path& dataDir) {
  engine::Application::SetPersistentDataPath(dataDir);
  engine::Resources::Clear();
  engine::Random::SetSeed(12345);
}

inline void SetUpAsSalvoRuns(engine::Engine& eng) {
  eng.UseFixedFrameTime();
  engine::SceneFiles::InstallSceneBuilder(eng);
  engine::SceneFiles::LoadBuildList(eng);
  eng.SetAllowScenesOutsideBuildList(true);
  eng.GetModule<engine::Screen>().SetSize(540, 960);
}

}  // namespace game_test
