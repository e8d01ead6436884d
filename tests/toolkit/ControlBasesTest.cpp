// The control bases: one subscription while enabled, clicks and value changes through the
// event system.

#include "ToolkitUiSupport.h"
#include "engine/assets/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "toolkit/ui/AbstractButton.h"
#include "toolkit/ui/AbstractSlider.h"
#include "toolkit/ui/AbstractText.h"
#include "toolkit/ui/AbstractToggle.h"

#include <gtest/gtest.h>

namespace basestest {

class CountingButton : public Brassworks::UserInterfaceManager::AbstractButton {
 public:
  void OnButtonClick() override { ++clicks; }
  // Exposes the button the base class holds, so a test can compare it with the one on the object.
  engine::Button* Control() const { return btn.Get(); }
  int clicks = 0;
};

// Overrides the enable handler and calls the base first, as window buttons do.
class ReEnablingButton : public CountingButton {
 protected:
  void OnEnable() override {
    CountingButton::OnEnable();
    btn->SetInteractable(true);
    ++enables;
  }

 public:
  int enables = 0;
};

class SliderReader : public Brassworks::UserInterfaceManager::AbstractSlider {
 public:
  void OnValueChanged(float value) override { values.push_back(value); }
  std::vector<float> values;
};

class ToggleReader : public Brassworks::UserInterfaceManager::AbstractToggle {
 public:
  void OnValueChanged(bool value) override { values.push_back(value); }
  std::vector<bool> values;
};

SALVO_COMPONENT(CountingButton) { t.Base<Brassworks::UserInterfaceManager::AbstractButton>(); }
// Names CountingButton as the base, which is registered just above with AbstractButton as its own.
SALVO_COMPONENT(ReEnablingButton) { t.Base<CountingButton>(); }

}  // namespace basestest

namespace {

using namespace engine;
using basestest::CountingButton;

class ControlBasesTest : public toolkit_test::UiFixture {};

// Enabling happens three times here, once on adding and twice by hand. A subscription left behind
// by a disable would make one click count two or three times.
TEST_F(ControlBasesTest, EnableDisableEnableLeavesOneSubscription) {
  Image& image = Box("Button", {540, 960}, {300, 120});
  auto& button = image.GetSceneObject().AddComponent<Button>();
  auto& b = image.GetSceneObject().AddComponent<CountingButton>();
  EXPECT_EQ(b.Control(), &button);

  b.SetEnabled(false);
  b.SetEnabled(true);
  b.SetEnabled(false);
  b.SetEnabled(true);
  Click({540, 960});
  EXPECT_EQ(b.clicks, 1);
  // The listener count also catches a leftover subscription that adds nothing to clicks.
  EXPECT_EQ(button.onClick.ListenerCount(), 1u);

  b.SetEnabled(false);
  Click({540, 960});
  EXPECT_EQ(b.clicks, 1) << "a disabled component is not called";
  b.SetEnabled(true);
  // The component itself stays enabled; deactivating its object must be enough to stop the calls.
  image.GetSceneObject().SetActive(false);
  Click({540, 960});
  image.GetSceneObject().SetActive(true);
  EXPECT_EQ(b.clicks, 1) << "nor one on an inactive object";
  // This click shows that reactivation subscribed again, and just once, since the count goes from
  // 1 to 2.
  Click({540, 960});
  EXPECT_EQ(b.clicks, 2);
}

TEST_F(ControlBasesTest, ASubclassCallingTheBaseEnableGetsOneCallPerClickAndTheControlIsAdded) {
  Image& image = Box("Button", {540, 960}, {300, 120});
  auto& b = image.GetSceneObject().AddComponent<basestest::ReEnablingButton>();
  ASSERT_NE(b.Control(), nullptr);  // the object had no button: the base added one
  // Turned off here so that the true checked below can come only from the OnEnable that
  // reactivation runs.
  b.Control()->SetInteractable(false);
  image.GetSceneObject().SetActive(false);
  image.GetSceneObject().SetActive(true);
  EXPECT_TRUE(b.Control()->Interactable());
  Click({540, 960});
  EXPECT_EQ(b.clicks, 1);
  // One enable from AddComponent and one from SetActive(true).
  EXPECT_EQ(b.enables, 2);
}

// No Slider is added by hand; the GetComponent<Slider> call further down relies on the reader's
// base having put one on the track.
TEST_F(ControlBasesTest, SliderAndToggleReportTheirValuesWhileEnabled) {
  Image& track = Box("Slider", {540, 600}, {800, 60});  // x from 140 to 940
  auto& reader = track.GetSceneObject().AddComponent<basestest::SliderReader>();
  PointerScript drag(*engine);
  // The press lands in the middle of the track: (540 - 140) / 800 = 0.5. The release at the same
  // point must not report a second value.
  drag.Press({540, 600}).Release();
  Frames(drag.Frames());
  ASSERT_EQ(reader.values.size(), 1u);
  EXPECT_NEAR(reader.values[0], 0.5f, 1e-3f);
  reader.SetEnabled(false);
  // The slider itself still changes, but the disabled reader must not record the 0.9.
  track.GetSceneObject().GetComponent<Slider>()->SetValue(0.9f);
  EXPECT_EQ(reader.values.size(), 1u);

  Image& box = Box("Toggle", {540, 1400}, {100, 100});
  auto& toggle = box.GetSceneObject().AddComponent<Toggle>();
  auto& t = box.GetSceneObject().AddComponent<basestest::ToggleReader>();
  Click({540, 1400});
  Click({540, 1400});
  // The first click reports false, so the toggle starts switched on; the second click brings it
  // back to true.
  EXPECT_EQ(t.values, (std::vector<bool>{false, true}));
  EXPECT_TRUE(toggle.IsOn());
}

}  // namespace
