// Fire and reload buttons through the 3D touch path; the readouts' text and ticks.

#include "AimingFixture.h"
#include "game/aiming/NumberText.h"

using namespace aiming_test;

namespace {

// Drives the fire and reload buttons with simulated touches and checks the resulting shots, loads,
// clicks, tutorial steps and readout ticks. Each fixture test calls Build first, since the helpers
// use the cannon, buttons and camera it creates. Count then subscribes to the cannon before the
// first frames run, so the initial load is counted too. Time passes only through Frames, and a
// full reload takes 0.5 s plus 1 s, about 90 frames. The two ReadoutText tests need no scene and
// pin down the two rounding rules the readouts depend on.
class Controls : public AimingTest {
 protected:
  // Projects the component's world position through the rig's camera, then runs as many frames as
  // the script needs, so the touch has been handled on return. Those frames also advance any
  // reload in progress.
  void Touch(const engine::Component& c) {
    engine::PointerScript s(*engine);
    s.Press(Screen(c.GetTransform().Position())).Release();
    Frames(s.Frames());
  }
  int Shots() const { return shots; }
  void Count() {
    cannon->onShoot.Add([this](Projectile*) { ++shots; });
    cannon->onLoaded.Add([this] { ++loads; });
  }
  // The buttons' push clicks, each with a clip of its own, counted in what the sound system started.
  void Clicks() {
    auto clip = [](const char* name) {
      return AudioClipVolumePair{
          engine::AssetRef<engine::AudioClip>(std::make_shared<engine::AudioClip>(name, engine::WavData{1, 8000, std::vector<float>(80, 0.5f)})),
          0.7f};
    };
    fireButton->SetSound(clip("fire click"));
    reloadButton->SetSound(clip("reload click"));
  }
  static int Played(const std::string& clip) {
    int n = 0;
    // Looks at one-shot plays alone; the distinct clip names tell the two buttons apart.
    for (const auto& p : engine::AudioSystem::Current().Played()) n += p.clip == clip && p.oneShot ? 1 : 0;
    return n;
  }
  int shots = 0, loads = 0;
};

}  // namespace

TEST_F(Controls, FireButtonFiresOncePerLoad) {
  Build();
  Count();
  Clicks();
  Frames(1);
  Touch(*fireButton);
  EXPECT_EQ(Shots(), 0) << "not loaded yet";
  EXPECT_EQ(Played("fire click"), 0) << "a button that does not go down does not click";
  Frames(90);
  ASSERT_EQ(loads, 1);
  EXPECT_TRUE(fireButton->IsInteractable());
  Touch(*fireButton);
  Touch(*fireButton);
  EXPECT_EQ(Shots(), 1) << "two touches between two loads fire once";
  EXPECT_EQ(Played("fire click"), 1);
  // The 0.7 is the volume paired with the clip in Clicks.
  EXPECT_FLOAT_EQ(engine::AudioSystem::Current().Played().back().volume, 0.7f);
  EXPECT_FALSE(fireButton->IsInteractable());
  Frames(90);
  Touch(*fireButton);
  EXPECT_EQ(Shots(), 2);
  // Two shots leave one entry: repeating a step does not add it again. It is recorded although the
  // rig marks the tutorial completed.
  EXPECT_EQ(GameSaver::Save().Tutorial.Steps, std::vector<TutorialStepType>{TutorialStepType::PushButton});

  // The space key fires without changing the button's state.
  Frames(90);
  EXPECT_TRUE(fireButton->IsInteractable());
  engine->GetInput().QueueKeyPress(engine::Key::Space);
  Frames(1);
  EXPECT_EQ(Shots(), 3);
  EXPECT_TRUE(fireButton->IsInteractable());
  EXPECT_EQ(Played("fire click"), 2) << "the key fires without the button";
}

TEST_F(Controls, FireButtonWaitsForTheTurningStepInTheTutorial) {
  data.tutorialCompleted = false;
  Build();
  Count();
  // The load is due after 90 frames; two more cover waits that end in the first frame at or past
  // their deadline.
  Frames(92);
  ASSERT_EQ(loads, 1);
  Tutorial& tutorial = GameSaver::Save().Tutorial;
  tutorial.CompleteStep(TutorialStepType::RotateRight);
  Touch(*fireButton);
  EXPECT_EQ(Shots(), 0) << "RotateLeft is not done";
  EXPECT_TRUE(fireButton->IsInteractable()) << "an ignored touch keeps the button ready";
  tutorial.CompleteStep(TutorialStepType::RotateLeft);
  Touch(*fireButton);
  EXPECT_EQ(Shots(), 1);
  EXPECT_EQ(tutorial.Steps, (std::vector<TutorialStepType>{TutorialStepType::RotateRight, TutorialStepType::RotateLeft,
                                                           TutorialStepType::PushButton}));
  EXPECT_FALSE(tutorial.IsCompleted) << "the tutorial controller completes the tutorial, not the button";
}

TEST_F(Controls, ReloadButtonStartsOneExtraReloadUntilTheNextShot) {
  Build();
  Count();
  Clicks();
  Frames(1);
  Touch(*reloadButton);
  Touch(*reloadButton);
  Frames(100);
  // The extra reload runs alongside the first one instead of replacing it, so each reports its own
  // load.
  EXPECT_EQ(loads, 2) << "the first frame's routine and one extra";
  EXPECT_EQ(Played("reload click"), 1);
  EXPECT_FALSE(reloadButton->IsInteractable());
  cannon->Shoot();
  EXPECT_TRUE(reloadButton->IsInteractable()) << "every shot re-arms it";
  Touch(*reloadButton);
  Frames(100);
  // Two more loads: one from the shot's own reload, one from the touch.
  EXPECT_EQ(loads, 4);
}

TEST(ReadoutText, FormatsRoundHalvesAwayFromZero) {
  const struct {
    float value;
    int places;
    const char* text;
  } cases[] = {{57.4f, 0, "57"},  {57.5f, 0, "58"},   {58.5f, 0, "59"},   {-2.5f, 0, "-3"},  {0.4f, 0, "0"},
               {12.34f, 1, "12.3"}, {1.25f, 1, "1.3"}, {-1.25f, 1, "-1.3"}, {0.05f, 1, "0.1"}, {-0.04f, 1, "0.0"},
               {0.0f, 1, "0.0"},  {180.0f, 1, "180.0"}, {99.96f, 1, "100.0"}, {1e-8f, 1, "0.0"}, {3e9f, 0, "3000000000"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText::FormatFixed(c.value, c.places), c.text) << c.value;
  EXPECT_EQ(NumberText::FormatFixed(std::nanf(""), 0), "NaN");
  EXPECT_EQ(NumberText::FormatFixed(INFINITY, 1), "\xE2\x88\x9E");
}

TEST(ReadoutText, ChangeDetectionRoundsSevenDigitsTiesToEven) {
  // Ties go to the even digit here, unlike in FormatFixed: 1.25 gives key 12 but is shown as
  // "1.3".
  const struct {
    float value;
    int places;
    const char* key;  // the rounded decimal in units of 10^-places
  } cases[] = {{1.25f, 1, "12"}, {1.35f, 1, "14"}, {1.04f, 1, "10"}, {1.06f, 1, "11"}, {1.09f, 1, "11"},
               {57.5f, 0, "58"}, {56.5f, 0, "56"}, {-0.25f, 1, "-2"}, {-0.04f, 1, "0"},  {0.0f, 0, "0"},
               // 7 significant digits first: 2.0000005 is 2.000001 before rounding, 0.15f is 0.15
               {0.15f, 1, "2"},  {123456.75f, 1, "1234568"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText::RoundedDecimal(c.value, c.places), c.key) << c.value;
  // NaN has one key whatever its sign, so a readout that stays NaN counts as unchanged.
  EXPECT_EQ(NumberText::RoundedDecimal(std::nanf(""), 1), NumberText::RoundedDecimal(-std::nanf(""), 1));
  EXPECT_NE(NumberText::RoundedDecimal(INFINITY, 1), NumberText::RoundedDecimal(-INFINITY, 1));
}

TEST_F(Controls, ReadoutsShowEveryChangeAndTickOnRoundedChanges) {
  data.force = std::sqrt(57.4f * 9.81f);  // 45 degrees from h = 0: a reach of 57.4 m
  Build();
  Frames(1);
  EXPECT_EQ(reach->Shown(), "") << "the readouts wait one frame";
  Frames(1);
  EXPECT_EQ(reach->Shown(), "57 m");
  EXPECT_EQ(turn->Shown(), "0.0");
  EXPECT_EQ(Pulses(engine::HapticKind::LightImpact), 1) << "the reach ticks once (57 is not 0); a turn of 0 does not";

  device.Clear();
  struct Step {
    float turn;
    const char* text;
    int ticks;  // light pulses from this change (each SetAngleY raises one settings change)
  };
  // Order matters, as each turn is compared with the one before: 1.06 and 1.09 both round to 11
  // tenths, so the second does not tick.
  for (const Step& s : {Step{1.04f, "1.0", 1}, Step{1.06f, "1.1", 1}, Step{1.09f, "1.1", 0}, Step{12.34f, "12.3", 1},
                        Step{-3.46f, "-3.5", 1}, Step{-3.48f, "-3.5", 0}, Step{1.2f, "1.2", 1}}) {
    device.Clear();
    cannon->SetAngleY(s.turn);
    EXPECT_EQ(turn->Shown(), s.text) << s.turn;
    EXPECT_EQ(Pulses(engine::HapticKind::LightImpact), s.ticks) << s.turn << " (the reach did not change)";
  }

  // A reach that is not a number shows as such and ticks once for the change, not again.
  device.Clear();
  // Writing the field raises no event, so the SetAngleY below is what refreshes the readouts. It
  // repeats the last turn of 1.2, leaving the reach as the sole source of a tick.
  SetField(*cannon, "_force", 0.0f);
  cannon->SetAngleY(1.2f);
  EXPECT_EQ(reach->Shown(), "NaN m");
  EXPECT_EQ(Pulses(engine::HapticKind::LightImpact), 1);
  cannon->SetAngleY(1.2f);
  // The device was not cleared in between, so a count still at 1 means the second NaN added no
  // pulse.
  EXPECT_EQ(Pulses(engine::HapticKind::LightImpact), 1);
}
