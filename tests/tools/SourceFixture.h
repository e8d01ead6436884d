#pragma once
// Level sources made into scenes in a test: the committed content's prefabs and the scene reader.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "tests/support/TestSupport.h"

namespace author_test {

class SourceTest : public testing_support::EngineTest {
 protected:
  SourceTest() {
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::SceneFiles::InstallSceneBuilder(*engine);
  }
  ~SourceTest() override { engine::Resources::Clear(); }
};

}  // namespace author_test
