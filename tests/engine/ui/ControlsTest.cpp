/*
 * Drives buttons, sliders, toggles and text through the interface fixture and checks what they
 * report and show. For the first three, a PointerScript queues pointer steps, Frames plays them,
 * and listeners added beforehand collect the results. Text is tested through the draw list
 * instead, by counting how often its picture is rendered.
 */
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::PointerScript;
using engine::Vector2;
using ui_test::UiTest;

namespace {

TEST_F(UiTest, ButtonClicksOncePerClickOnlyWhileInteractable) {
  auto& image = Box("Button", {540, 960}, {300, 120});
  auto& button = image.GetSceneObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  PointerScript s(*engine);
  // The button covers x 390 to 690 and y 900 to 1020, so the second press moves 10 pixels but
  // stays inside and still counts as a click.
  s.Press({540, 960}).Release().Press({600, 980}).MoveTo({610, 990}, 3).Release();
  s.Press({540, 960}).MoveTo({100, 100}).Release();  // released elsewhere: no click
  Frames(s.Frames());
  EXPECT_EQ(clicks, 2);

  button.SetInteractable(false);
  EXPECT_EQ(image.Tint(), engine::Selectable::kDisabledTint);
  PointerScript t(*engine);
  t.Press({540, 960}).Release();
  Frames(t.Frames());
  EXPECT_EQ(clicks, 2);

  // Made interactable again first, so that the enabled flag alone is what stops the next click.
  button.SetInteractable(true);
  button.SetEnabled(false);
  PointerScript u(*engine);
  u.Press({540, 960}).Release();
  Frames(u.Frames());
  EXPECT_EQ(clicks, 2) << "a disabled button does not click";
}

TEST_F(UiTest, ButtonShowsPressedTintWhileHeld) {
  auto& image = Box("Button", {540, 960}, {300, 120});
  image.GetSceneObject().AddComponent<engine::Button>();
  PointerScript s(*engine);
  s.Press({540, 960});
  // No release is queued yet, so the pointer is still down when these frames end and the tint can
  // be read mid-press.
  Frames(s.Frames());
  EXPECT_EQ(image.Tint(), engine::Selectable::kPressedTint);
  s.Release();
  Frames(1);
  EXPECT_EQ(image.Tint(), engine::Color::White());
}

TEST_F(UiTest, SliderFollowsThePointerWithinItsRange) {
  // 800 wide, from x = 140 to 940.
  auto& image = Box("Slider", {540, 600}, {800, 60});
  auto& slider = image.GetSceneObject().AddComponent<engine::Slider>();
  slider.SetMinValue(-10);
  slider.SetMaxValue(30);
  // Both anchors sit at x = 0 and the size is zero, so any width seen later was set by the slider.
  auto& fill = Element("Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, &image.GetSceneObject());
  slider.SetFillRect(&fill);
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  PointerScript s(*engine);
  // x = 240 is 100 of 800 across: -10 + 40 / 8 = -5. x = 740 is 600 of 800: -10 + 30 = 20. Beyond
  // 940 the fraction is held at 1, which gives 30.
  s.Press({240, 620}).MoveTo({740, 500}).MoveTo({2000, 600}).MoveTo({2100, 600}).Release();
  Frames(s.Frames());
  ASSERT_EQ(seen.size(), 3u) << "past the end the value stays at the maximum and is not reported again";
  EXPECT_NEAR(seen[0], -5.0f, 1e-4f);  // an eighth across
  EXPECT_NEAR(seen[1], 20.0f, 1e-4f);  // three quarters, pointer below the slider
  EXPECT_NEAR(seen[2], 30.0f, 1e-4f);
  EXPECT_NEAR(fill.ScreenRect().width, 800, 1e-2f);

  slider.SetValue(0);
  // 0 lies 10 above the minimum in a range of 40, so a quarter of the 800 is filled.
  EXPECT_NEAR(fill.ScreenRect().width, 200, 1e-2f);
  slider.SetValue(-50);
  EXPECT_EQ(slider.Value(), -10);
  slider.SetWholeNumbers(true);
  slider.SetValue(3.6f);
  EXPECT_EQ(slider.Value(), 4);

  slider.SetInteractable(false);
  const std::size_t before = seen.size();
  PointerScript t(*engine);
  // x = 900 lies on the slider and would give 28 if it still took input.
  t.Press({900, 600}).Release();
  Frames(t.Frames());
  EXPECT_EQ(seen.size(), before);
}

TEST_F(UiTest, ToggleFlipsOnClickAndShowsItsCheck) {
  auto& image = Box("Toggle", {540, 960}, {100, 100});
  auto& toggle = image.GetSceneObject().AddComponent<engine::Toggle>();
  auto& check = Box("Check", {0, 0}, {60, 60}, &image.GetSceneObject());
  // The check lies over the toggle's own box; as a touch target it would be the topmost element
  // under the pointer.
  check.SetRaycastTarget(false);
  toggle.SetCheckGraphic(&check);
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(check.Enabled());

  PointerScript s(*engine);
  s.Press({540, 960}).Release().Press({540, 960}).Release().Press({540, 960}).Release();
  Frames(s.Frames());
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(check.Enabled());
  toggle.SetIsOn(false);
  EXPECT_EQ(seen.size(), 3u) << "no change, no event";
}

TEST_F(UiTest, TextIsRenderedAgainOnlyWhenItChanges) {
  auto& label = Element("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& text = label.GetSceneObject().AddComponent<engine::Text>();
  text.SetText("57 m");
  engine::UiDrawList list;
  ui->BuildDrawList(list);
  // Building the draw list is what renders the text, so the count is read after it.
  ASSERT_EQ(text.RenderCount(), 1);
  ASSERT_GT(text.Picture().Width(), 0);
  ASSERT_EQ(list.Quads().size(), 1u);

  // The colour travels with the quad and is not baked into the picture, so recolouring costs no
  // new rendering. Setting an equal string costs none either.
  text.SetColor({1, 0, 0, 1});
  text.SetText("57 m");
  // Emptied first, so that quad 0 below comes from the new build and carries the new colour.
  list.Clear();
  ui->BuildDrawList(list);
  EXPECT_EQ(text.RenderCount(), 1);
  EXPECT_EQ(list.Quads()[0].color, (engine::Color{1, 0, 0, 1}));

  text.SetText("58 m");
  ui->BuildDrawList(list);
  EXPECT_EQ(text.RenderCount(), 2);

  // Drawn at the screen's pixel size: half the screen, half the pixels.
  const int fullHeight = text.Picture().Height();
  // The canvas scale falls from 1 to 0.5, so the old picture no longer fits the pixels. The height
  // may be 2 off because glyph sizes are rounded.
  SetScreen({540, 960});
  ui->BuildDrawList(list);
  EXPECT_EQ(text.RenderCount(), 3);
  EXPECT_NEAR(text.Picture().Height(), fullHeight / 2, 2);
}

}  // namespace
