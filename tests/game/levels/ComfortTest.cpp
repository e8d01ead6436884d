// The player's comfort settings on Level1: each one stored in the preferences is in effect
// from the start (the program applies them before the first scene), the settings window's
// switches store and apply them at once, and the target outlines and icons keep their
// contrast and shapes in both palettes.

#include "LevelFixture.h"
#include "engine/assets/Preferences.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Transform.h"
#include "engine/render/Effect.h"
#include "engine/render/Outline.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/device/DeviceServices.h"
#include "game/aiming/Cannon.h"
#include "game/cameras/CameraShake.h"
#include "game/combat/AnimationDamagable.h"
#include "game/combat/RagdollDamagable.h"
#include "tests/support/TestSupport.h"
#include "toolkit/services/ComfortSettings.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// WCAG relative luminance and contrast of two sRGB colours.
double Luminance(const engine::Color& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const engine::Color& a, const engine::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Comfort : public level_test::LevelFixture {
 protected:
  ~Comfort() override {
    engine::Preferences::DeleteAll();
    ComfortSettings::Apply();  // the engine's text size and flash strength back to normal
  }
  // A start as the program makes it: the preferences file as the player left it, then the
  // settings applied, then the level.
  void Start(const std::string& preferences) {
    std::ofstream(temp.Path() / "preferences.json") << preferences;
    engine::Preferences::Reload();
    ComfortSettings::Apply();
    Open("Level1", 540, 960);
  }
  // How far the view moves from rest in one shot's shake.
  float FarthestShake() {
    auto& shake = *scene->FindAll<Korvane::CameraShake>(false).at(0);
    engine::Transform& rig = shake.GetTransform();
    const engine::Vector3 rest = rig.LocalPosition();
    scene->FindAll<Cannon>(false).at(0)->Shoot();
    float farthest = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      farthest = std::max(farthest, engine::math::Distance(rig.LocalPosition(), rest));
    }
    return farthest;
  }
  engine::Color PersonOutline() { return scene->FindAll<RagdollDamagable>(false).at(0)->GetComponent<engine::Outline>()->GetColor(); }
  // The title's measured height in canvas units.
  float TitlePixels() {
    for (auto* t : scene->FindAll<engine::Text>(false))
      if (t->GetSceneObject().Name() == "Level") return t->PreferredSize().y;
    return 0;
  }
};

TEST_F(Comfort, EachStoredSettingIsInEffectFromTheStart) {
  Start("{}");
  const float shake = FarthestShake();
  const engine::Color outline = PersonOutline();
  const float title = TitlePixels();
  ASSERT_GT(title, 0);
  ASSERT_GT(shake, 0.05f);
  EXPECT_EQ(engine::Effect::Intensity(), 1.0f);

  Start(R"({"ReduceShakeAndFlashes":1})");
  EXPECT_LE(FarthestShake(), 0.2f * 0.7f + 1e-4f) << "a fifth of the shake";
  EXPECT_EQ(engine::Effect::Intensity(), ComfortSettings::kReducedFlash);
  EXPECT_EQ(PersonOutline(), outline);

  Start(R"({"ColourBlindPalette":1})");
  EXPECT_NE(PersonOutline(), outline);
  EXPECT_EQ(engine::Effect::Intensity(), 1.0f);

  Start(R"({"LargerText":1})");
  EXPECT_GT(TitlePixels(), title * 1.1) << "the title is drawn larger";
  EXPECT_EQ(PersonOutline(), outline);
}

TEST_F(Comfort, ASwitchOfTheSettingsWindowStoresAndAppliesItsSetting) {
  Start("{}");
  const engine::Color outline = PersonOutline();
  auto& windows = *engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>();
  windows.OpenWindow(engine::Resources::Load<Brassworks::UserInterfaceManager::WindowData>("SettingsWindow"), false);
  Frames(30);
  auto* settings = windows.FindWindow("Settings");
  ASSERT_NE(settings, nullptr);
  settings->GetTransform().Find("Panel/Settings/PaletteSwitch")->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
  Frames(2);
  EXPECT_EQ(engine::Preferences::GetInt("ColourBlindPalette"), 1);
  EXPECT_NE(PersonOutline(), outline) << "the outlines change at once";
  EXPECT_EQ(GameSaver::Save().Settings.SoundsOn, true) << "the save's switches are untouched";
}

TEST_F(Comfort, OutlinesStandOutFromGrassAndSkyInBothPalettesAndTheCountsDifferInShape) {
  const engine::Color grass{0.46f, 0.64f, 0.34f, 1}, sky{0.62f, 0.78f, 0.93f, 1};
  for (const char* palette : {"{}", R"({"ColourBlindPalette":1})"}) {
    SCOPED_TRACE(palette);
    Start(palette);
    std::vector<engine::Color> outlines;
    for (const char* prefab : {"Person", "Tank", "Truck"}) {
      engine::SceneObject& copy = engine->Copy(*engine::Resources::LoadPrefab(prefab).Root(), {});
      Frames(1);
      outlines.push_back(copy.GetComponent<engine::Outline>()->GetColor());
    }
    for (const engine::Color& c : outlines) {
      EXPECT_GE(Contrast(c, grass), 3.0) << c.r << " " << c.g << " " << c.b;
      EXPECT_GE(Contrast(c, sky), 3.0) << c.r << " " << c.g << " " << c.b;
    }
  }
  // The count icons: a round glyph for people, a square for machines, a ring for the shots.
  auto* game = engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>()->FindWindow("Game");
  ASSERT_NE(game, nullptr);
  auto icon = [&](const char* path) { return &game->GetTransform().Find(path)->GetSceneObject(); };
  EXPECT_EQ(icon("People/Icon")->GetComponent<engine::Text>()->GetText(), "\u25cf");
  EXPECT_EQ(icon("Machines/Icon")->GetComponent<engine::Text>(), nullptr);
  EXPECT_NE(icon("Machines/Icon")->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(icon("Shots/Icon")->GetComponent<engine::Text>()->GetText(), "\u25ce");
  // White labels straight on the scene carry a dark rim: white on it is far past 4.5:1.
  for (const char* path : {"Level", "Reach", "Turn"}) {
    const engine::Text& t = *icon(path)->GetComponent<engine::Text>();
    EXPECT_GE(t.OutlineColor().a, 0.8f) << path;
    EXPECT_GT(t.OutlineWidth(), 1.0f) << path;
    EXPECT_GE(Contrast(t.GetColor(), t.OutlineColor()), 4.5) << path;
  }
}

}  // namespace
