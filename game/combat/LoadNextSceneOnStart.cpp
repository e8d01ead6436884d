#include "game/combat/LoadNextSceneOnStart.h"

#include "engine/core/Engine.h"

void LoadNextSceneOnStart::OnFirstFrame() {
  engine::Engine& e = GetEngine();
  e.LoadScene(e.ActiveScene()->BuildIndex() + 1);
}
