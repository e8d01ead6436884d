// Event lists of the controls calling operations that a component type registers.

#include "UiTestSupport.h"

#include "engine/assets/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace ui_wiring_test {

// Records the calls that reach its three operations, so the tests can see what a control's event
// list passed on. Each wiring test adds calls to a list by target and operation name, plays a
// pointer script and then reads the counter. The last test needs no engine fixture and looks up
// the control types and their fields in the registry.
class Counter : public engine::Component {
 public:
  SALVO_REFLECT(Counter);
  void Count() { ++count; }
  void Take(float v) { values.push_back(v); }
  void Flag(bool v) { flags.push_back(v); }
  int count = 0;
  std::vector<float> values;
  std::vector<bool> flags;
};

SALVO_COMPONENT(Counter) {
  // Persistent calls name their operation by this string, so it has to match the text used in the
  // tests below.
  t.Operation("Count", &Counter::Count);
  t.Operation("Take", &Counter::Take);
  t.Operation("Flag", &Counter::Flag);
}

namespace {

using engine::PersistentCall;
using engine::PointerScript;
using ui_test::UiTest;

TEST_F(UiTest, ButtonClickListCallsTheWiredOperationOncePerClick) {
  auto& counter = Make("Target").AddComponent<Counter>();
  auto& image = Box("Button", {540, 960}, {300, 120});
  auto& button = image.GetSceneObject().AddComponent<engine::Button>();
  button.onClick.AddPersistentCall({&counter, "Count", {}, false});

  PointerScript s(*engine);
  // The second press moves to {500, 940}, still inside the button's 390 to 690 by 900 to 1020, so
  // it counts as a click. With the third released at y 100, the total is 2.
  s.Press({540, 960}).Release().Wait(3).Press({560, 970}).MoveTo({500, 940}, 4).Release();
  s.Press({540, 960}).MoveTo({540, 100}).Release();  // released off the button
  Frames(s.Frames());
  EXPECT_EQ(counter.count, 2);
}

TEST_F(UiTest, SliderAndToggleListsPassTheirValueOrAConstant) {
  auto& counter = Make("Target").AddComponent<Counter>();
  auto& sliderImage = Box("Slider", {540, 600}, {800, 60});
  auto& slider = sliderImage.GetSceneObject().AddComponent<engine::Slider>();
  // The last member chooses the argument: true passes the control's new value, false the constant
  // given before it, here 7.
  slider.onValueChanged.AddPersistentCall({&counter, "Take", {}, true});
  slider.onValueChanged.AddPersistentCall({&counter, "Take", 7.0, false});
  auto& toggleImage = Box("Toggle", {540, 1200}, {100, 100});
  auto& toggle = toggleImage.GetSceneObject().AddComponent<engine::Toggle>();
  toggle.onValueChanged.AddPersistentCall({&counter, "Flag", {}, true});

  PointerScript s(*engine);
  // The slider spans x 140 to 940, so a press at 340 is 200 of 800 along, or 0.25.
  s.Press({340, 600}).Release().Press({540, 1200}).Release();
  Frames(s.Frames());
  // One value change runs both calls in the order they were added, and the release adds no further
  // change.
  ASSERT_EQ(counter.values.size(), 2u);
  EXPECT_NEAR(counter.values[0], 0.25f, 1e-5f);
  EXPECT_EQ(counter.values[1], 7.0f);
  // The single false shows that the toggle was on before the tap.
  EXPECT_EQ(counter.flags, (std::vector<bool>{false}));
}

TEST(UiRegistry, ControlsAreRegisteredWithTheirFields) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"RectTransform", {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"}},
      {"Canvas", {"referenceResolution", "matchWidthOrHeight", "sortingOrder"}},
      {"Image", {"color", "raycastTarget"}},
      {"Text", {"color", "raycastTarget", "text", "fontSize", "alignment"}},
      {"Button", {"interactable", "targetGraphic", "onClick"}},
      {"Slider", {"interactable", "minValue", "maxValue", "value", "fillRect", "handleRect", "onValueChanged"}},
      {"Toggle", {"interactable", "isOn", "graphic", "onValueChanged"}},
      {"HorizontalLayoutGroup", {"padding", "spacing", "childAlignment", "controlChildWidth"}},
  };
  for (const Case& c : cases) {
    const engine::TypeInfo* type = engine::Registry::Find(c.type);
    // Stops the test here, since the checks below dereference the type.
    ASSERT_NE(type, nullptr) << c.type;
    EXPECT_TRUE(type->CanCreate()) << c.type;
    // Looks only for the listed names, so a type may register more fields without failing.
    for (const char* f : c.fields) EXPECT_NE(type->FindField(f), nullptr) << c.type << "." << f;
  }
}

}  // namespace
}  // namespace ui_wiring_test
