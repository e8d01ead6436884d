// The game's keys in a committed level, played as a player at a keyboard would: the fire key and
// the arrow keys act where a touch on their control would, and not behind an open window.

#include "LevelFixture.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/RotationSteeringWheelUI.h"

#include <gtest/gtest.h>

namespace {

class GameKeys : public level_test::LevelFixture {
 protected:
  GameKeys() : LevelFixture("Level1") {
    One<Cannon>().onShoot.Add([this](Projectile*) { ++shots; });
  }
  int shots = 0;
};

TEST_F(GameKeys, TheFireAndArrowKeysAreDeadBehindTheSettingsWindowAndLiveAgainAfterIt) {
  auto& wheel = One<RotationSteeringWheelUI>();
  Frames(120);  // loaded
  Touch("SettingsButton");
  const float turn = wheel.Value();
  Key(engine::Key::Space);
  Key(engine::Key::Right, 20);
  EXPECT_EQ(shots, 0) << "the settings window covers the fire button";
  EXPECT_EQ(wheel.Value(), turn) << "and the wheels";

  Touch("Back");
  Key(engine::Key::Space);
  Key(engine::Key::Right, 20);
  EXPECT_EQ(shots, 1) << "the window is closed: the fire key fires";
  EXPECT_GT(wheel.Value(), turn) << "and the arrow keys turn";
}

}  // namespace
