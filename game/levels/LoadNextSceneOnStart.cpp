#include "game/levels/LoadNextSceneOnStart.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"

void LoadNextSceneOnStart::OnFirstFrame() {
  engine::Engine& e = GetEngine();
  e.LoadScene(e.ActiveScene()->BuildIndex() + 1);
}

SALVO_COMPONENT(LoadNextSceneOnStart) {}
