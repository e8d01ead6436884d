// The game's keys in a committed level, played as a player at a keyboard would: the fire key and
// the arrow keys act where a touch on their control would, and not behind an open window.

#include "../cameras/SaveStoreFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GameKeys : public testing_support::EngineTest {
 protected:
  GameKeys() : store(temp.Path()) {
    engine::DeviceServices::UseRecording();
    engine::Resources::SetContentDir(testing_support::SourceDir() / "content");
    engine::Resources::Clear();
    GameSaver::Save().Tutorial.IsCompleted = true;
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime(1.0f / 60.0f);
    engine::Screen::Get().SetSize(540, 960);
    engine::SceneFiles::InstallSceneBuilder(*engine);
    engine::SceneFiles::LoadBuildList(*engine);
    engine->LoadSceneNow("Level1");
    Frames(3);
    scene = engine->ActiveScene();
    cannon = scene->FindAll<Cannon>(false).at(0);
    wheel = scene->FindAll<RotationSteeringWheelUI>(false).at(0);
    cannon->onShoot.Add([this](Projectile*) { ++shots; });
  }
  // A touch on the interface element named `name` (searched in the whole scene).
  void Touch(const std::string& name) {
    engine::SceneObject* o = nullptr;
    for (auto* t : scene->FindAll<engine::RectTransform>(false))
      if (t->GetSceneObject().Name() == name) o = &t->GetSceneObject();
    ASSERT_NE(o, nullptr) << name;
    const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::PointerScript s(*engine);
    s.Press({r.x + r.width / 2, r.y + r.height / 2}).Release();
    Frames(s.Frames());
    Frames(60);  // the window's animation
  }
  void Key(engine::Key k, int frames = 1) {
    engine->GetInput().QueueKeyDown(k);
    Frames(frames);
    engine->GetInput().QueueKeyUp(k);
    Frames(1);
  }

  game_test::SaveStore store;
  engine::Scene* scene = nullptr;
  Cannon* cannon = nullptr;
  RotationSteeringWheelUI* wheel = nullptr;
  int shots = 0;
};

TEST_F(GameKeys, TheFireAndArrowKeysAreDeadBehindTheSettingsWindowAndLiveAgainAfterIt) {
  Frames(120);  // loaded
  Touch("SettingsButton");
  const float turn = wheel->Value();
  Key(engine::Key::Space);
  Key(engine::Key::Right, 20);
  EXPECT_EQ(shots, 0) << "the settings window covers the fire button";
  EXPECT_EQ(wheel->Value(), turn) << "and the wheels";

  Touch("Back");
  Key(engine::Key::Space);
  Key(engine::Key::Right, 20);
  EXPECT_EQ(shots, 1) << "the window is closed: the fire key fires";
  EXPECT_GT(wheel->Value(), turn) << "and the arrow keys turn";
}

}  // namespace
