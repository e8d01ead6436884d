// Sound and haptics obeying the saved switches, the two settings switches writing the save
// file, and the coin label.

#include "SaveFixture.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/RecordingDevice.h"
#include "engine/inject/Injector.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "persistence/Currency.h"
#include "toolkit/ui/CurrencyView.h"
#include "toolkit/services/ActivateHaptic.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/services/HapticButton.h"
#include "toolkit/ui/AudioSettingButton.h"
#include "toolkit/ui/HapticSettingButton.h"
#include "toolkit/ui/ScaleTween.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace Brassworks::UserInterfaceManager;

AudioClipPtr Beep() { return std::make_shared<AudioClip>("beep", WavData{1, 8000, std::vector<float>(800, 0.5f)}); }

class ServicesTest : public toolkit_test::SaveFixture {
 protected:
  // Each call makes a separate object with its own source and manager. The manager takes the
  // master volume from the save in its first frame, so tests run Frames(1) before they read it.
  // The tap sound's volume of 0.5 is what a recorded tap is recognised by.
  AudioManager& Audio() {
    SceneObject& o = Make("Audio");
    auto& source = o.AddComponent<AudioSource>();
    auto& audio = o.AddComponent<AudioManager>();
    audio.SetSource(&source);
    audio.SetTapSound({AssetRef<AudioClip>(Beep()), 0.5f});
    return audio;
  }
  // Goes through the sounds the audio system has recorded and counts those played as one-shots,
  // leaving out other playback.
  std::size_t OneShots() const {
    std::size_t n = 0;
    for (const auto& p : AudioSystem::Current().Played()) n += p.oneShot ? 1 : 0;
    return n;
  }
  // A switch of type T over the canvas centre, built inactive so that `prepare` can set it up.
  template <class T, class F>
  T& Switch(F prepare) {
    Image& back = Box("Switch", {540, 960}, {200, 80});
    SceneObject& o = back.GetSceneObject();
    o.SetActive(false);
    auto& s = o.AddComponent<T>();
    Image& knob = Box("Knob", {0, 0}, {60, 60}, &o);
    auto& off = Element("Off", {0, 0}, {60, 60}, &o);
    // The two targets differ only in their horizontal anchors, 0.25 for off and 0.75 for on. Tests
    // read the knob's AnchorMin().x to tell which side it has reached.
    off.SetAnchors({0.25f, 0.5f}, {0.25f, 0.5f});
    auto& on = Element("On", {0, 0}, {60, 60}, &o);
    on.SetAnchors({0.75f, 0.5f}, {0.75f, 0.5f});
    s.SetImages(&back, &knob);
    s.SetTargets(&off, &on);
    auto pic = [](Color c) { return Sprite(std::make_shared<Texture>(2, 2, c)); };
    s.SetPictures(pic(Color::Black()), pic(Color::Green()), pic(Color::Red()), pic(Color::White()));
    // Runs after the images, targets and pictures are set and before the object is activated, so
    // whatever it supplies, such as an injected manager, is there when the switch first becomes
    // active.
    prepare(s);
    o.SetActive(true);
    knobRect = knob.GetSceneObject().GetComponent<RectTransform>();
    return s;
  }
  // Belongs to the switch built last, and is null until Switch() has run.
  RectTransform* knobRect = nullptr;
};

TEST_F(ServicesTest, SoundFollowsTheSavedSwitch) {
  // Changed before the manager exists, so its first frame already finds the sound switched off.
  GameSaver::Save().Settings.SoundsOn = false;
  AudioManager& audio = Audio();
  Frames(1);  // the first frame sets the master volume from the switch
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
  audio.Tap();
  audio.PlayOneShot(Beep(), 1.0f);
  // Neither the tap nor the direct call left a record: the switch stops one-shots from being
  // played, rather than playing them at volume zero.
  EXPECT_EQ(OneShots(), 0u);

  // Building the scene may have written the record already, so the count starts again from here.
  writes = 0;
  audio.SetVolume(true, false);  // master volume only, the file is not written
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  EXPECT_FALSE(GameSaver::Save().Settings.SoundsOn);
  EXPECT_EQ(writes, 0);
  audio.SetVolume(true, true);
  EXPECT_TRUE(FileHas("\"SoundsOn\":true"));
  audio.Tap();
  audio.PlayOneShot(nullptr, 1.0f);  // no clip: silent, no error
  // One record for two calls: the tap counts and the null clip adds nothing.
  ASSERT_EQ(OneShots(), 1u);
  EXPECT_FLOAT_EQ(AudioSystem::Current().Played().back().volume, 0.5f);

  audio.SetVolume(false, true);
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
  // Of the three SetVolume calls since the reset, the two with a true second argument each wrote
  // once.
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(FileHas("\"SoundsOn\":false"));
}

TEST_F(ServicesTest, HapticsFollowTheSavedSwitchAndDefaultToALightPulse) {
  // Must come before the first pulse, since the checks read what this device has recorded.
  RecordingDevice& device = DeviceServices::UseRecording();
  Image& image = Box("Haptic", {540, 960}, {200, 100});
  image.GetSceneObject().AddComponent<HapticButton>();
  auto& activate = Make("Activate").AddComponent<ActivateHaptic>();
  Click({540, 960});
  activate.Activate();
  activate.Activate(HapticKind::MediumImpact);
  // In order: the click on the button, Activate() without a kind, and Activate() with one. The
  // first two give the light default.
  EXPECT_EQ(device.Pulses(), (std::vector<HapticKind>{HapticKind::LightImpact, HapticKind::LightImpact,
                                                       HapticKind::MediumImpact}));
  GameSaver::Save().Settings.HapticsOn = false;
  Click({540, 960});
  // Tries each kind from 0 up to the count, calling the manager directly. The total stays at 3, so
  // the switch holds back every kind, along with the click above.
  for (int k = 0; k < kHapticKindCount; ++k) HapticsManager::Activate(static_cast<HapticKind>(k));
  EXPECT_EQ(device.Pulses().size(), 3u);
}

TEST_F(ServicesTest, SoundSwitchWritesTheSaveFileAndFinishesItsSlideAtTimeScaleZero) {
  AudioManager& audio = Audio();
  Frames(1);
  // The switch needs the audio manager, so it is bound and injected by hand while the object is
  // still inactive. The injector itself lives only for this call.
  auto& sw = Switch<AudioSettingButton>([&](AudioSettingButton& s) {
    Injector injector(*engine->ActiveScene());
    injector.BindInstance(audio);
    injector.InjectObject(s, &s);
  });
  EXPECT_EQ(knobRect->AnchorMin().x, 0.75f);  // sound on: the on side at once
  writes = 0;
  // Stopped before the click, so the whole slide has to run on real time.
  Time::SetTimeScale(0);
  Click({540, 960});
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(FileHas("\"SoundsOn\":false"));
  // The frames of the click itself are fewer than the slide needs, so the knob is still on its
  // way, although the volume and the file have already changed.
  EXPECT_TRUE(sw.IsSliding());
  Frames(20);  // 0.33 s of real time while game time stands
  EXPECT_FALSE(sw.IsSliding());
  EXPECT_EQ(knobRect->AnchorMin().x, 0.25f);
  Time::SetTimeScale(1);

  // A new scene after the sound was switched off starts silent.
  AudioListener::SetVolume(1.0f);
  // The volume was put back to 1 just above, so a reading of 0 after the next frame must come from
  // this new manager reading the save, and cannot be left over from the click.
  Audio();
  Frames(1);
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
}

TEST_F(ServicesTest, HapticsSwitchWritesOnlyHapticsOn) {
  GameSaver::Save();  // the first use writes the default record
  const std::string before = SaveText();
  Switch<HapticSettingButton>([](HapticSettingButton&) {});
  writes = 0;
  Click({540, 960});
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(GameSaver::Save().Settings.HapticsOn);
  // The expected file is the old text with one value changed. Comparing the whole text catches a
  // change to any other key. If the key were missing, find would return npos and replace would
  // throw, failing the test.
  std::string expected = before;
  const std::string on = "\"HapticsOn\":true";
  expected.replace(expected.find(on), on.size(), "\"HapticsOn\":false");
  EXPECT_EQ(SaveText(), expected);
}

class CurrencyViewTest : public toolkit_test::SaveFixture {
 protected:
  // A label "Coins: {0}" with a half-second scale tween, built inactive and enabled at once.
  CurrencyView& View(bool withTween = true) {
    // The object stays inactive until the format string and the tween are set, so the first text
    // it draws already uses both.
    SceneObject& o = Element("Coins", {540, 1800}, {400, 100}).GetSceneObject();
    o.SetActive(false);
    auto& label = o.AddComponent<Text>();
    label.SetColor(Color(0.2f, 0.9f, 0.2f, 1));
    auto& view = o.AddComponent<CurrencyView>();
    const TypeInfo* type = Registry::Of(view);
    *type->FindField("_str")->Get<std::string>(view) = "Coins: {0}";
    if (withTween) {
      auto& tween = o.AddComponent<Brassworks::Tweens::ScaleTween>();
      tween.SetValue({1.3f, 1.3f, 1}, false);
      tween.SetDuration(0.5f);
      // Two yoyo loops of 0.5 s scale the label up and back in 1 s altogether. The red flash lasts
      // a single duration, 0.5 s, and so ends before the scaling does.
      tween.SetLoops(2, LoopType::Yoyo);
      *type->FindField("_tween")->Get<Ref<Brassworks::Tweens::AbstractTween>>(view) = &tween;
    }
    o.SetActive(true);
    text = &label;
    return view;
  }
  // Points at the label of the latest View() call, so it must not be read between destroying that
  // label and building another.
  Text* text = nullptr;
};

TEST_F(CurrencyViewTest, ShowsTheBalanceAndFollowsItsChanges) {
  CurrencyView& view = View();
  EXPECT_EQ(text->GetText(), "Coins: 0");
  Currency::IncreaseValue(CurrencyType::Coins, 5);
  EXPECT_EQ(text->GetText(), "Coins: 5");
  // 5 - 8 = -3: the balance is not held at zero, and the label shows the minus sign.
  Currency::DecreaseValue(CurrencyType::Coins, 8);
  EXPECT_EQ(text->GetText(), "Coins: -3");
  Currency::onValueChange.Raise(static_cast<CurrencyType>(7));  // another currency: ignored
  EXPECT_EQ(text->GetText(), "Coins: -3");

  view.SetEnabled(false);
  Currency::SetValue(CurrencyType::Coins, 40);
  // A disabled view misses the change to 40 and keeps its old text.
  EXPECT_EQ(text->GetText(), "Coins: -3");
  view.SetEnabled(true);  // enabling always redraws
  EXPECT_EQ(text->GetText(), "Coins: 40");
}

TEST_F(CurrencyViewTest, FlashesRedForOneTweenDurationAfterTheLastWarning) {
  const Color normal(0.2f, 0.9f, 0.2f, 1);
  CurrencyView& view = View();
  Currency::NotEnoughCurrency(CurrencyType::Coins);
  EXPECT_EQ(text->GetColor(), Color::Red());
  Frames(18);  // 0.3 s
  Currency::NotEnoughCurrency(CurrencyType::Coins);  // cuts the first flash short
  EXPECT_EQ(text->GetColor(), Color::Red());
  // A flash timed from the first warning would have ended at frame 30. This is frame 42 and the
  // label is still red, so the second warning restarted the wait.
  Frames(24);  // 0.7 s after the first warning, 0.4 s after the second
  EXPECT_EQ(text->GetColor(), Color::Red());
  // 24 + 8 = 32 frames, or 0.53 s after the second warning, just past the duration.
  Frames(8);
  EXPECT_EQ(text->GetColor(), normal);
  EXPECT_FALSE(view.IsFlashing());

  // Without a tween the label never flashes.
  Destroy(view.GetSceneObject());
  Frames(1);
  // Builds a second label without a tween and moves text over to it, since the first label went
  // with its object.
  View(false);
  Currency::NotEnoughCurrency(CurrencyType::Coins);
  EXPECT_EQ(text->GetColor(), normal);
}

}  // namespace
