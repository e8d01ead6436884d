// The level's count of its targets, the count and level labels, and the composite format they
// share with the currency label.

#include "../combat/CombatTestSupport.h"

#include "engine/assets/Registry.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelLocation.h"
#include "game/levels/LevelLocationInstaller.h"
#include "game/levels/LevelView.h"
#include "game/levels/TargetsCountView.h"
#include "toolkit/services/CompositeFormat.h"

using namespace engine;
using combat_test::CombatTest;
using combat_test::CountingTarget;

namespace {

class LevelTest : public CombatTest {
 protected:
  // People and machines under their two roots, and the location, created last.
  void Build(int people, int machines) {
    humans = &Make("Humans");
    mechanisms = &Make("Mechanisms");
    for (int i = 0; i < people; ++i)
      targets.push_back(&Target("Person" + std::to_string(i), {static_cast<float>(i) * 3, 0, 0}, 1, &humans->GetTransform()));
    for (int i = 0; i < machines; ++i)
      targets.push_back(&Target("Machine" + std::to_string(i), {static_cast<float>(i) * 3, 0, 6}, 1, &mechanisms->GetTransform()));
    SceneObject& o = Make("Level");
    o.SetActive(false);
    location = &o.AddComponent<LevelLocation>();
    location->SetHumansParent(&humans->GetTransform());
    location->SetMechanismsParent(&mechanisms->GetTransform());
    location->onTargetsCountChange.Add([this] {
      counts.push_back(std::to_string(location->GetEnemiesCount(TargetEnemyType::Human)) + "/" +
                       std::to_string(location->GetEnemiesCount(TargetEnemyType::Mechanism)));
    });
    location->onAllTargetsDied.Add([this] { ++allDied; });
    Container().BindInstance(*location);
  }
  void Open() { location->GetSceneObject().SetActive(true); }
  // A count label of `type`, injected, enabled now.
  Text& CountLabel(TargetEnemyType type) {
    SceneObject& o = Make("Count");
    o.SetActive(false);
    auto& view = o.AddComponent<TargetsCountView>();
    *Registry::Find("TargetsCountView")->FindField("_type")->Get<TargetEnemyType>(view) = type;
    Inject(view);
    o.SetActive(true);
    return *o.GetComponent<Text>();
  }

  SceneObject* humans = nullptr;
  SceneObject* mechanisms = nullptr;
  std::vector<CountingTarget*> targets;
  LevelLocation* location = nullptr;
  std::vector<std::string> counts;
  int allDied = 0;
};

}  // namespace

TEST_F(LevelTest, CountsTwoPeopleAndAMachineDownToTheWin) {
  Build(2, 1);
  Open();
  Text& people = CountLabel(TargetEnemyType::Human);
  Text& machines = CountLabel(TargetEnemyType::Mechanism);
  EXPECT_EQ(people.GetText(), "2");
  EXPECT_EQ(machines.GetText(), "1");
  EXPECT_EQ(location->GetEnemiesCount(), 3);
  EXPECT_EQ(location->GetEnemiesCount(static_cast<TargetEnemyType>(5)), 0);
  targets[0]->Hit(999999);
  targets[0]->Hit(999999);  // a second hit raises nothing
  EXPECT_EQ(people.GetText(), "1");
  EXPECT_EQ(machines.GetText(), "1");  // refreshed on people's deaths too, unchanged
  targets[2]->Hit(999999);
  EXPECT_EQ(allDied, 0);
  targets[1]->Hit(999999);
  EXPECT_EQ(counts, (std::vector<std::string>{"2/1", "1/1", "1/0", "0/0"}));
  EXPECT_EQ(allDied, 1);
  EXPECT_EQ(people.GetText(), "0");
  EXPECT_EQ(machines.GetText(), "0");
}

TEST_F(LevelTest, OneBlastKillingTheLastTwoCountsTwiceAndWinsOnce) {
  Build(1, 1);
  Open();
  int changesAtWin = -1;
  location->onAllTargetsDied.Add([&] { changesAtWin = static_cast<int>(counts.size()); });
  SceneObject& templ = ShellTemplate(10.0f);
  Projectile& shell = Fire(templ, {0, 1, 3}, {0, 0, 0});
  shell.Activate();
  Steps(3);
  EXPECT_EQ(counts, (std::vector<std::string>{"1/1", "0/1", "0/0"}));
  EXPECT_EQ(allDied, 1);
  EXPECT_EQ(changesAtWin, 3) << "the win comes after the second death's count";
}

TEST_F(LevelTest, OnlyTargetsActiveAndAliveAtTheStartAreCounted) {
  Build(3, 1);
  targets[1]->GetSceneObject().SetActive(false);  // switched off in the level
  targets[2]->SetHealth(0);                       // placed dead: it could never die
  Open();
  EXPECT_EQ(location->GetEnemiesCount(TargetEnemyType::Human), 1);
  Text& label = CountLabel(TargetEnemyType::Human);
  EXPECT_EQ(label.GetText(), "1");
  targets[0]->Hit(999999);
  targets[3]->Hit(999999);
  EXPECT_EQ(allDied, 1);
}

TEST_F(LevelTest, ALabelEnabledBeforeTheCountShowsZeroThenTheCount) {
  Build(2, 0);
  Text& label = CountLabel(TargetEnemyType::Human);
  EXPECT_EQ(label.GetText(), "0");
  Open();
  EXPECT_EQ(label.GetText(), "2");
}

TEST_F(LevelTest, TheLevelLabelShowsTheSavedNumberOncePerEnabling) {
  GameSaver::Save().LevelProgress.LevelNumberView = 3;
  SceneObject& o = Make("Level");
  o.AddComponent<LevelView>();
  Text& text = *o.GetComponent<Text>();
  EXPECT_EQ(text.GetText(), "Level 3");
  GameSaver::Save().LevelProgress.LevelNumberView = 4;
  EXPECT_EQ(text.GetText(), "Level 3");
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_EQ(text.GetText(), "Level 4");
}

TEST(CompositeFormat, ReplacesPlaceholdersAndKeepsEverythingElse) {
  using Brassworks::Utilities::FormatComposite;
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"Level {0}", "Level 7"},
      {"{0}", "7"},
      {"{{0}} is {0}", "{0} is 7"},
      {"}}{{", "}{"},
      {"Level", "Level"},
      {"", ""},
      {"{0}{0}", "77"},
      {"{1} left", "{1} left"},
      {"{x} {0", "{x} {0"},
      {"{ 0}", "{ 0}"},
      {"}", "}"},
      {"{99999999999999999999}", "{99999999999999999999}"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatComposite(c.format, 7), c.expected) << c.format;
  EXPECT_EQ(FormatComposite("{1}:{0}", {"a", "b"}), "b:a");
  EXPECT_EQ(FormatComposite("{0}", -12), "-12");
}

TEST_F(CombatTest, TheInstallerBindsTheLevelLocation) {
  SceneObject& o = Make("Level");
  auto& location = o.AddComponent<LevelLocation>();
  auto& installer = Make("Setup").AddComponent<LevelLocationInstaller>();
  installer.SetLevelLocation(&location);
  Container().InstallAndInject();
  EXPECT_EQ(&Container().Get<LevelLocation>(), &location);
}
