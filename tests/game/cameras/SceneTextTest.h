#pragma once
// Scenes for game tests written as scene-file text: the test names each scene's text, and the
// engine builds it through the scene files' reader (fields, references, injection) as it would
// build content/scenes/NAME.json. Configuration assets come from content/.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/render/Screen.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <string>

namespace game_test {

class SceneTextTest : public testing_support::EngineTest {
 protected:
  SceneTextTest() {
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    engine::Screen::Get().SetSize(1080, 1920);
    engine->SetAllowScenesOutsideBuildList(true);
    engine->SetSceneBuilder([this](engine::Engine& e, const std::string& name, int index) {
      return engine::SceneFiles::ReadScene(e, texts.at(name), name, index, name + ".json");
    });
  }
  // Opens the scene of that name (replacing the open ones) and returns it.
  engine::Scene& Open(const std::string& name) {
    scene = &engine->LoadSceneNow(name);
    return *scene;
  }
  // The component T on the object at `path` (names from the scene's roots).
  template <class T>
  T& Get(const std::string& path) {
    engine::SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  engine::SceneObject* Find(const std::string& path) const { return scene ? scene->Find(path) : nullptr; }

  std::map<std::string, std::string> texts;
};

}  // namespace game_test
