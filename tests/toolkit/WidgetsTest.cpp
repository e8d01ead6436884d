// The settings switch's slide, screen fitting, the sprite animation, the time-scale panel and
// the tween button, driven through the frame loop and the event system.

#include "ToolkitUiSupport.h"
#include "engine/assets/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "toolkit/ui/AlphaTween.h"
#include "toolkit/ui/EnvironmentResizer.h"
#include "toolkit/ui/MoveAnchoredTween.h"
#include "toolkit/ui/SafeArea.h"
#include "toolkit/ui/SettingButton.h"
#include "toolkit/ui/SpriteSwitcher.h"
#include "toolkit/ui/TimeScaleEnabler.h"
#include "toolkit/ui/TweensButton.h"

#include <gtest/gtest.h>

namespace widgettest {
// A switch over a setting held in memory.
class MemorySwitch : public Brassworks::UserInterfaceManager::SettingButton {
 public:
  bool state = true;
  // Counts calls of Set_isOn alone. Build assigns state directly, so setting up a switch leaves
  // this at zero and a test can tell a user's change from mere display.
  int writes = 0;

 protected:
  bool _isOn() const override { return state; }
  void Set_isOn(bool value) override {
    state = value;
    ++writes;
  }
};
SALVO_COMPONENT(MemorySwitch) { t.Base<Brassworks::UserInterfaceManager::SettingButton>(); }
}  // namespace widgettest

namespace {

using namespace engine;
using namespace Brassworks;
using Brassworks::Utilities::EnvironmentResizer;
using Brassworks::Utilities::ScreenSize;
using Brassworks::Utilities::ScreenType;

// Each call makes its own texture, so tests tell pictures apart by comparing GetTexture(),
// whatever the colours are.
Sprite Picture(const Color& c) { return Sprite(std::make_shared<Texture>(4, 4, c)); }

// Build creates the switch and fills knob, offTarget and onTarget, so KnobRect and Back can be
// used only after it. Back finds the background by the object name "Switch" under the canvas, so
// that name must match the one given in Build.
class SwitchTest : public toolkit_test::UiFixture {
 protected:
  // A switch whose knob moves between anchors x = 0.25 (off) and x = 0.75 (on).
  widgettest::MemorySwitch& Build(bool on) {
    Image& back = Box("Switch", {540, 960}, {200, 80});
    SceneObject& o = back.GetSceneObject();
    // The object stays inactive while it is put together. The setting, images, targets and
    // pictures must all be in place before SetActive(true) below, because the switch shows its
    // state as soon as it is enabled.
    o.SetActive(false);
    auto& s = o.AddComponent<widgettest::MemorySwitch>();
    s.state = on;
    knob = &Box("Knob", {0, 0}, {60, 60}, &o);
    offTarget = &Element("Off", {0, 0}, {60, 60}, &o);
    offTarget->SetAnchors({0.25f, 0.5f}, {0.25f, 0.5f});
    // The two targets differ in y as well as in their anchors (1 for off, 2 for on), so a test can
    // see that the knob takes over the target's anchored position too.
    offTarget->SetAnchoredPosition({0, 1});
    onTarget = &Element("On", {0, 0}, {60, 60}, &o);
    onTarget->SetAnchors({0.75f, 0.5f}, {0.75f, 0.5f});
    onTarget->SetAnchoredPosition({0, 2});
    s.SetImages(&back, knob);
    s.SetTargets(offTarget, onTarget);
    s.SetPictures(offBack, onBack, offCircle, onCircle);
    o.SetActive(true);
    return s;
  }
  RectTransform& KnobRect() { return *knob->GetSceneObject().GetComponent<RectTransform>(); }
  Image& Back() { return *canvasObject->GetTransform().Find("Switch")->GetSceneObject().GetComponent<Image>(); }

  Sprite offBack = Picture(Color::Black()), onBack = Picture(Color::Green()), offCircle = Picture(Color::Red()),
         onCircle = Picture(Color::White());
  Image* knob = nullptr;
  RectTransform *offTarget = nullptr, *onTarget = nullptr;
};

TEST_F(SwitchTest, EnabledWhileOffShowsTheOffStateAtOnce) {
  auto& s = Build(false);
  EXPECT_EQ(Back().GetSprite().GetTexture(), offBack.GetTexture());
  EXPECT_EQ(knob->GetSprite().GetTexture(), offCircle.GetTexture());
  EXPECT_EQ(KnobRect().AnchorMin(), Vector2(0.25f, 0.5f));
  EXPECT_EQ(KnobRect().AnchoredPosition(), Vector2(0, 1));
  Frames(2);
  EXPECT_FALSE(s.IsSliding());
  // Showing the current state must not write the setting back.
  EXPECT_EQ(s.writes, 0);
}

TEST_F(SwitchTest, AClickFlipsTheSettingSwapsPicturesAndSlidesEvenAtTimeScaleZero) {
  auto& s = Build(true);
  Frames(2);
  Time::SetTimeScale(0);
  Click({540, 960});
  EXPECT_FALSE(s.state);
  EXPECT_EQ(s.writes, 1);
  EXPECT_EQ(Back().GetSprite().GetTexture(), offBack.GetTexture());  // at once
  EXPECT_EQ(knob->GetSprite().GetTexture(), offCircle.GetTexture());
  EXPECT_TRUE(s.IsSliding());
  // A frame lasts about 1/60 s, so nine of them make 0.15 s. Half way from 0.75 to 0.25 is 0.5,
  // and the wide bounds below leave room for the curve of the movement and for frame rounding.
  Frames(9);  // about half way through 0.3 s of real time
  const float x = KnobRect().AnchorMin().x;
  EXPECT_GT(x, 0.3f);
  EXPECT_LT(x, 0.7f);
  // Only the anchors are still on their way here; the anchored position already equals that of the
  // off target.
  EXPECT_EQ(KnobRect().AnchoredPosition(), Vector2(0, 1));
  // 21 frames in all, about 0.35 s, which is past the 0.3 s slide.
  Frames(12);
  EXPECT_FALSE(s.IsSliding());
  EXPECT_EQ(KnobRect().AnchorMin(), Vector2(0.25f, 0.5f));
  EXPECT_EQ(KnobRect().AnchorMax(), Vector2(0.25f, 0.5f));
  // The time scale is static state that outlives the switch, so the test puts it back.
  Time::SetTimeScale(1);
}

TEST_F(SwitchTest, TwoQuickClicksEndWhereTheyStarted) {
  auto& s = Build(true);
  Frames(2);
  Click({540, 960});
  // Three frames are about 0.05 s, so the second click arrives while the first slide is still
  // running and has to turn it round.
  Frames(3);
  Click({540, 960});
  EXPECT_TRUE(s.state);
  EXPECT_EQ(s.writes, 2);
  Frames(30);
  EXPECT_FALSE(s.IsSliding());
  EXPECT_EQ(KnobRect().AnchorMin(), Vector2(0.75f, 0.5f));
  EXPECT_EQ(KnobRect().AnchoredPosition(), Vector2(0, 2));
  EXPECT_EQ(knob->GetSprite().GetTexture(), onCircle.GetTexture());
}

TEST_F(SwitchTest, ACopyOfASlidingSwitchLeavesTheOriginalSliding) {
  auto& s = Build(true);
  Frames(2);
  Click({540, 960});
  // Without a slide in progress at this point, the copy would prove nothing.
  ASSERT_TRUE(s.IsSliding());
  SceneObject& copy = engine->Copy(s.GetSceneObject());  // comes alive and shows its state at once
  EXPECT_TRUE(copy.GetComponent<widgettest::MemorySwitch>() != &s);
  EXPECT_TRUE(s.IsSliding());
  Frames(25);
  EXPECT_FALSE(s.IsSliding());
  // The click switched the setting off, so the original must still reach the off anchor after
  // being copied.
  EXPECT_EQ(KnobRect().AnchorMin(), Vector2(0.25f, 0.5f));
}

class WidgetTest : public toolkit_test::UiFixture {};

TEST_F(WidgetTest, EnvironmentResizerShowsTheNearestScreenShape) {
  struct Case {
    int w, h;
    std::vector<ScreenType> types;
    int shown;
  };
  // The shape is width divided by height, and the entry with the nearest shape is shown; the last
  // number is its index in the list. In the last row both entries count as the same shape, so the
  // tie rule picks index 0.
  const Case cases[] = {
      {1080, 1920, {ScreenType::iPhone, ScreenType::iPhoneX, ScreenType::iPad}, 0},  // 0.5625
      {1125, 2436, {ScreenType::iPhone, ScreenType::iPhoneX, ScreenType::iPad}, 1},  // ~0.462
      {1536, 2048, {ScreenType::iPhone, ScreenType::iPhoneX, ScreenType::iPad}, 2},  // 0.75
      {1920, 1080, {ScreenType::iPhone, ScreenType::iPhoneX, ScreenType::iPad}, 2},  // landscape: largest
      {1080, 1920, {ScreenType::iPhone, ScreenType::iPhone, ScreenType::iPad}, 0},   // a tie keeps the first
      {1125, 2436, {ScreenType::None, ScreenType::iPhoneX}, 0},                      // None counts as iPhoneX
  };
  for (const Case& c : cases) {
    // The size has to be set before the frame below runs, since the resizer picks its entry then.
    Screen::Get().SetSize(c.w, c.h);
    SceneObject& holder = Make("Resizer");
    auto& r = holder.AddComponent<EnvironmentResizer>();
    EXPECT_EQ(r.screenSizes.size(), 3u);  // the default list: three shapes without objects
    r.screenSizes.clear();
    std::vector<SceneObject*> objects;
    for (ScreenType type : c.types) {
      SceneObject& o = Make("Env");
      objects.push_back(&o);
      ScreenSize s;
      s.ScreenType = type;
      s.Object = &o;
      r.screenSizes.push_back(s);
    }
    Frames(1);  // detected on the first frame
    for (std::size_t i = 0; i < objects.size(); ++i)
      EXPECT_EQ(objects[i]->ActiveSelf(), static_cast<int>(i) == c.shown) << c.w << "x" << c.h << " entry " << i;
    Destroy(holder);
    for (SceneObject* o : objects) Destroy(*o);
    Frames(1);
  }
}

TEST_F(WidgetTest, SafeAreaAnchorsThePanel) {
  Screen::Get().SetSafeArea({0, 0, 1080, 1920});
  auto& full = Element("Full", {0, 0}, {10, 10});
  full.GetSceneObject().AddComponent<SafeArea>();
  EXPECT_EQ(full.AnchorMin(), Vector2(0, 0));
  EXPECT_EQ(full.AnchorMax(), Vector2(1, 1));

  // The anchors are the edges of the area divided by the screen size: 96 / 1920 = 0.05 at the
  // bottom and (96 + 1728) / 1920 = 0.95 at the top.
  Screen::Get().SetSafeArea({0, 96, 1080, 1728});  // a notch at the top, a bar at the bottom
  auto& notched = Element("Notched", {0, 0}, {10, 10});
  notched.GetSceneObject().AddComponent<SafeArea>();
  EXPECT_EQ(notched.AnchorMin(), Vector2(0, 0.05f));
  EXPECT_EQ(notched.AnchorMax(), Vector2(1, 0.95f));
  EXPECT_EQ(full.AnchorMax(), Vector2(1, 1));  // fitted once, on creation
}

TEST_F(WidgetTest, SpriteSwitcherPlaysItsPassesAndStopsOnTheLastSprite) {
  const Sprite a = Picture(Color::Red()), b = Picture(Color::Blue());
  Image& image = Box("Anim", {100, 100}, {50, 50});
  SceneObject& o = Make("Switcher");
  o.SetActive(false);
  auto& sw = o.AddComponent<SpriteSwitcher>();
  sw.SetImage(&image);
  // One pass takes 0.1 + 0.2 = 0.3 s, so two passes take about 36 frames and the 60 frames below
  // leave time to notice an unwanted third.
  sw.SetPairs({{"", 0.1f, a}, {"", 0.2f, b}});
  sw.SetLoopsCount(2);
  std::string shown;
  // Adds a letter only when the picture changes, so the string holds the order of sprites and not
  // their durations. Anything other than a's texture is noted as 'b', so the first sprite must be
  // up on activation, before a frame has run.
  auto record = [&] {
    const char c = image.GetSprite().GetTexture() == a.GetTexture() ? 'a' : 'b';
    if (shown.empty() || shown.back() != c) shown += c;
  };
  o.SetActive(true);
  for (int i = 0; i < 60; ++i) {
    record();
    Frames(1);
  }
  EXPECT_EQ(shown, "abab");
  EXPECT_FALSE(sw.IsPlaying());
  EXPECT_EQ(sw.FinishedPasses(), 2);

  // Endless: cycles until the object is deactivated; reactivating starts from the first frame.
  sw.SetLoopsCount(-1);
  // The object is still active after its finished run, so the animation is started by hand here.
  sw.StartAnimation();
  Frames(95);  // 1.6 s
  EXPECT_TRUE(sw.IsPlaying());
  // 1.58 s / 0.3 s gives a little over five passes.
  EXPECT_GE(sw.FinishedPasses(), 5);
  o.SetActive(false);
  EXPECT_FALSE(sw.IsPlaying());
  // Puts the second sprite up by hand, so that seeing the first one after reactivation can only
  // come from the restart.
  image.SetSprite(b);
  o.SetActive(true);
  EXPECT_EQ(image.GetSprite().GetTexture(), a.GetTexture());
  EXPECT_EQ(sw.FinishedPasses(), 0);
}

TEST_F(WidgetTest, TimeScaleEnablerActsWhenEnabledAndDisabled) {
  SceneObject& pause = Make("PausePanel");
  pause.SetActive(false);
  // Added while the panel is inactive, so the time scale changes only at the SetActive calls
  // below.
  pause.AddComponent<Brassworks::Utilities::TimeScaleEnabler>();
  pause.SetActive(true);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  pause.SetActive(false);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(WidgetTest, TweensButtonSwitchesObjectsAndPlaysItsTweens) {
  Image& image = Box("Play", {540, 300}, {200, 100});
  auto& button = image.GetSceneObject().AddComponent<Tweens::TweensButton>();
  auto& panel = Element("Panel", {540, 960}, {400, 400});
  auto& slide = panel.GetSceneObject().AddComponent<Tweens::MoveAnchoredTween>();
  // The flag names the end of the movement: true sets the start value and false the final one. A
  // straight run goes from the first to the second, here from y = 960 to y = 1500.
  slide.SetValue({540, 960}, true);
  slide.SetValue({540, 1500}, false);
  slide.SetDuration(0.25f);
  SceneObject& shown = Make("Shown");
  shown.SetActive(false);
  SceneObject& hidden = Make("Hidden");
  button.straight = true;
  button.enableObjects = {&shown};
  button.disableObjects = {&hidden};
  button.tweens = {&slide};
  Click({540, 300});
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_FALSE(hidden.ActiveSelf());
  EXPECT_FALSE(slide.IsCompleted());
  // 20 frames are about 0.33 s, enough for the 0.25 s tween.
  Frames(20);
  EXPECT_TRUE(slide.IsCompleted());
  EXPECT_EQ(panel.AnchoredPosition(), Vector2(540, 1500));
}

}  // namespace

namespace {

TEST_F(WidgetTest, AlphaTweenFadesTheImageElseTheTextKeepingTheColour) {
  Image& image = Box("Dim", {540, 960}, {100, 100});
  image.SetColor({0.2f, 0.4f, 0.6f, 1});
  auto& fade = image.GetSceneObject().AddComponent<Tweens::AlphaTween>();
  EXPECT_EQ(image.GetColor().a, 1.0f);  // creation leaves the alpha as it is
  fade.SetValue(0.5f, false);
  fade.SetDuration(0.25f);
  // The start value was never set and is 0, so the alpha drops from 1 to 0 at once and then rises
  // to 0.5; red, green and blue stay as they were.
  fade.Execute(true);
  EXPECT_EQ(image.GetColor(), Color(0.2f, 0.4f, 0.6f, 0));
  Frames(16);
  EXPECT_EQ(image.GetColor(), Color(0.2f, 0.4f, 0.6f, 0.5f));
  EXPECT_TRUE(fade.IsCompleted());

  SceneObject& label = Element("Label", {540, 300}, {100, 100}).GetSceneObject();
  auto& text = label.AddComponent<Text>();
  auto& textFade = label.AddComponent<Tweens::AlphaTween>();
  textFade.SetDuration(0.1f);
  // Runs backwards and ends on the start value, which is again the default 0. The 0.1 s fade takes
  // about six frames, so eight are enough.
  textFade.Execute(false);
  Frames(8);
  EXPECT_EQ(text.GetColor().a, 0.0f);

  // Nothing to fade: the run starts and never completes.
  SceneObject& empty = Make("Empty");
  auto& none = empty.AddComponent<Tweens::AlphaTween>();
  int starts = 0;
  none.onStart.AddListener([&] { ++starts; });
  none.Execute(true);
  Frames(30);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(none.IsCompleted());
}

}  // namespace
