// The level's score as a player meets it on Level1: the shot counter of the game window, the
// stars of a win by the level's par, the win window's stars popping in one by one with a
// sound each and the best so far, the best kept in the stars file; the tutorial shows none.

#include "LevelFixture.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "game/aiming/Cannon.h"
#include "game/combat/BaseDamagable.h"
#include "game/levels/LevelStars.h"
#include "game/levels/ShotsCountView.h"
#include "game/levels/WinStarsView.h"
#include "persistence/BestStars.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/WindowsController.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

TEST(StarRule, ThreeWithinParTwoWithinParPlusTwoOneOtherwise) {
  struct Case {
    int shots, par, stars;
  };
  const Case cases[] = {{1, 5, 3}, {5, 5, 3}, {6, 5, 2}, {7, 5, 2}, {8, 5, 1}, {40, 5, 1},
                        {1, 1, 3}, {2, 1, 2}, {3, 1, 2}, {4, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(StarsForShots(c.shots, c.par), c.stars) << c.shots << " shots, par " << c.par;
}

class Score : public level_test::LevelFixture {
 protected:
  void Open(const std::string& level) { LevelFixture::Open(level, 540, 960); }
  std::string ShotsLabel() {
    for (auto* v : scene->FindAll<ShotsCountView>(false)) return v->GetComponent<engine::Text>()->GetText();
    return "(hidden)";
  }
  // The win window's star labels and best line, as shown now.
  std::string WinStars() {
    std::string out;
    auto* w = engine->FindObjectOfType<Brassworks::UserInterfaceManager::WindowsController>()->FindWindow("Win");
    if (!w || !w->GetSceneObject().ActiveInHierarchy()) return "(closed)";
    for (const char* name : {"Stars/Star1", "Stars/Star2", "Stars/Star3"}) {
      engine::Transform* t = w->GetTransform().Find(name);
      const bool shown = t->LocalScale().x > 0.99f;
      out += shown ? t->GetSceneObject().GetComponent<engine::Text>()->GetText() : std::string("_");
    }
    return out + " " + w->GetTransform().Find("Best")->GetSceneObject().GetComponent<engine::Text>()->GetText();
  }
  void KillEveryTarget() {
    for (auto* target : scene->FindAll<BaseDamagable>(false)) target->Hit(99999);
  }

};

TEST_F(Score, AWinsStarsFollowItsShotsAndTheBestIsKept) {
  struct Case {
    int shots, bestBefore;
    const char* popped;  // the win window once every star has popped
  };
  const Case cases[] = {
      {1, 0, "★★★ Best: ★★★"},
      {7, 0, "★★☆ Best: ★★☆"},
      {8, 3, "★☆☆ Best: ★★★"},  // a worse win shows the best so far and keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} shots, best before {}", c.shots, c.bestBefore));
    Plinth::GameSaver::GameSaverBase::DeleteAllSaves();
    GameSaver::Save().Tutorial.IsCompleted = true;
    if (c.bestBefore) BestStars::Record("Level1", c.bestBefore);
    Open("Level1");
    auto& cannon = *scene->FindAll<Cannon>(false).at(0);
    auto& level = *scene->FindAll<LevelStars>(false).at(0);
    EXPECT_EQ(level.Par(), 5) << "Level1's shot budget";
    EXPECT_EQ(ShotsLabel(), "0");
    for (int i = 0; i < c.shots; ++i) {
      cannon.Shoot();
      Frames(2);
    }
    EXPECT_EQ(ShotsLabel(), std::to_string(c.shots));
    KillEveryTarget();
    Frames(2);
    cannon.Shoot();  // a shot after the win counts for nothing
    Frames(2);
    EXPECT_EQ(level.ShotsFired(), c.shots);
    const int expected = StarsForShots(c.shots, 5);
    EXPECT_EQ(level.EarnedStars(), expected);
    EXPECT_EQ(BestStars::Get("Level1"), std::max(expected, c.bestBefore));
    Plinth::GameSaver::GameSaverBase::ForgetAll();  // the file, not the memory, holds it
    EXPECT_EQ(BestStars::Get("Level1"), std::max(expected, c.bestBefore));

    Frames(90);  // the win window opens 1.5 s after the last death
    const std::string first = WinStars();
    Frames(150);
    EXPECT_EQ(WinStars(), c.popped);
    EXPECT_NE(first, WinStars()) << "the stars pop in after the window opens";
  }
}

TEST_F(Score, EachStarPopsInTurnWithASoundOfItsOwn) {
  GameSaver::Save().Tutorial.IsCompleted = true;
  Open("Level1");
  scene->FindAll<Cannon>(false).at(0)->Shoot();
  Frames(2);
  KillEveryTarget();
  Frames(92);  // the window is open
  auto& audio = engine->GetModule<engine::AudioSystem>();
  audio.ClearPlayed();
  std::vector<std::string> seen;
  std::vector<std::string> chimes;  // the star sounds played by each change of the row
  for (int i = 0; i < 120; ++i) {
    const std::string now = WinStars();
    if (seen.empty() || seen.back() != now) {
      seen.push_back(now);
      std::string played;
      for (const auto& p : audio.Played())
        if (p.clip.rfind("StarSound", 0) == 0) played += (played.empty() ? "" : ",") + p.clip;
      chimes.push_back(played);
    }
    Frames(1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"___ Best: ★★★", "★__ Best: ★★★", "★★_ Best: ★★★", "★★★ Best: ★★★"}));
  EXPECT_EQ(chimes, (std::vector<std::string>{"", "StarSound1", "StarSound1,StarSound2",
                                              "StarSound1,StarSound2,StarSound3"}));
}

TEST_F(Score, TheTutorialCountsNoShotsAndShowsNoStars) {
  Open("Tutorial");
  EXPECT_EQ(ShotsLabel(), "(hidden)");
  EXPECT_TRUE(scene->FindAll<LevelStars>(false).empty());
}

}  // namespace
