#pragma once
// A committed level opened as the game opens it (boot list, scene builder, a fresh save with
// the tutorial done), on a 540 x 960 phone unless told, with touches on its interface and keys.

#include "tests/support/SaveStore.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/device/DeviceServices.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/LevelsContainer.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace level_test {

// The scene of the level at `index` of the shipped level list (the playing order).
inline std::string ListedLevel(int index) {
  auto list = std::dynamic_pointer_cast<LevelsContainer>(engine::Resources::LoadAssetOrThrow("LevelsContainer"));
  return list ? list->Levels().at(static_cast<std::size_t>(index)).SceneName() : std::string();
}

class LevelFixture : public testing_support::EngineTest {
 protected:
  LevelFixture() : store(temp.Path()) {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    GameSaver::Save().Tutorial.IsCompleted = true;
  }
  explicit LevelFixture(const std::string& level, int width = 540, int height = 960) : LevelFixture() {
    Open(level, width, height);
  }
  // Opens `level` in a new engine, as a new start of the game would (the save store stays).
  void Open(const std::string& level, int width, int height) {
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime(1.0f / 60.0f);
    engine::Screen::Get().SetSize(width, height);
    engine::SceneFiles::InstallSceneBuilder(*engine);
    engine::SceneFiles::LoadBuildList(*engine);
    engine->LoadSceneNow(level);
    Frames(3);
    scene = engine->ActiveScene();
  }
  template <class T>
  T& One() {
    return *scene->FindAll<T>(false).at(0);
  }
  // A touch on the centre of the interface element named `name` (anywhere in the scene), then
  // a second for a window's animation.
  void Touch(const std::string& name) {
    engine::SceneObject* o = nullptr;
    for (auto* t : scene->FindAll<engine::RectTransform>(false))
      if (t->GetSceneObject().Name() == name) o = &t->GetSceneObject();
    ASSERT_NE(o, nullptr) << name;
    const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
    TouchAt({r.x + r.width / 2, r.y + r.height / 2});
  }
  // A touch where the main camera shows the 3D object at `path`.
  void TouchObject(const std::string& path) {
    const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(scene->Find(path)->GetTransform().Position());
    TouchAt({p.x, p.y});
  }
  void TouchAt(const engine::Vector2& p) {
    engine::PointerScript s(*engine);
    s.Press(p).Release();
    Frames(s.Frames());
    Frames(60);
  }
  void Key(engine::Key k, int frames = 1) {
    engine->GetInput().QueueKeyDown(k);
    Frames(frames);
    engine->GetInput().QueueKeyUp(k);
    Frames(1);
  }

  testing_support::SaveStore store;
  engine::Scene* scene = nullptr;
};

}  // namespace level_test
