// A scrolling list: the masked viewport cuts what is drawn and pressed to itself, a finger that
// drags the list (on its buttons too) moves it without clicking them, the mouse wheel moves it,
// and it stays between its ends.

#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

namespace {

using ui_test::UiTest;

TEST_F(UiTest, AMaskCutsTheQuadsAndThePressesOfWhatIsBelowIt) {
  SetScreen({1080, 1920});  // one pixel a unit
  auto& viewport = Element("Viewport", {0, 0}, {0, 0}, {500, 500}, {200, 200});  // 400..600 both ways
  viewport.GetSceneObject().AddComponent<engine::RectMask>();
  auto& inner = Box("Inner", {100, 150}, {200, 100}, &viewport.GetSceneObject());  // viewport-local: 0..200, 100..200
  inner.SetColor({1, 0, 0, 1});
  auto& wide = Box("Wide", {100, 100}, {400, 100}, &viewport.GetSceneObject());  // sticks out 100 each side
  (void)wide;
  auto& outside = Box("Outside", {100, 400}, {100, 100}, &viewport.GetSceneObject());  // wholly above it
  auto& free = Box("Free", {800, 800}, {100, 100});  // not under the mask

  engine::UiDrawList list;
  ui->BuildDrawList(list);
  ASSERT_EQ(list.Quads().size(), 3u) << "the image wholly outside the mask is not drawn";
  const engine::UiQuad& w = list.Quads()[1];
  EXPECT_FLOAT_EQ(w.corners[0].x, 400);
  EXPECT_FLOAT_EQ(w.corners[2].x, 600);
  EXPECT_FLOAT_EQ(w.uv.x, 0.25f) << "its picture is cut with it";
  EXPECT_FLOAT_EQ(w.uv.width, 0.5f);
  EXPECT_FLOAT_EQ(list.Quads()[2].corners[0].x, 750) << "an element outside the mask is left whole";

  EXPECT_EQ(ui->GraphicAt({450, 575}), &inner);
  EXPECT_EQ(ui->GraphicAt({350, 500}), nullptr) << "the part cut away takes no press";
  EXPECT_EQ(ui->GraphicAt({450, 750}), nullptr) << "nor does the image outside";
  EXPECT_EQ(ui->GraphicAt({800, 800}), &free);
  (void)outside;
}

class ScrollList : public UiTest {
 protected:
  // A viewport 400 units high over a list of ten 100-unit rows, each a button.
  ScrollList() {
    SetScreen({540, 960});  // half a pixel a unit
    auto& viewport = Element("Viewport", {0, 0}, {0, 0}, {540, 960}, {600, 400});
    viewport.GetSceneObject().AddComponent<engine::Image>().SetColor(engine::Color::Clear());
    viewport.GetSceneObject().AddComponent<engine::RectMask>();
    content = &Element("Content", {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1}, &viewport.GetSceneObject());
    for (int i = 0; i < 10; ++i) {
      auto& row = Element("Row" + std::to_string(i), {0.5f, 1}, {0.5f, 1}, {0, -50.0f - 100.0f * i}, {500, 90},
                          {0.5f, 0.5f}, &content->GetSceneObject());
      row.GetSceneObject().AddComponent<engine::Image>();
      rows.push_back(&row.GetSceneObject().AddComponent<engine::Button>());
      rows.back()->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    scroll = &viewport.GetSceneObject().AddComponent<engine::ScrollView>();
    scroll->SetContent(content);
    engine->RunFrames(1);
  }
  engine::Vector2 Centre(int row) { return rows[row]->GetComponent<engine::RectTransform>()->ScreenRect().Center(); }
  // A finger pressed at `from`, moved up by `up` screen pixels in steps, then lifted.
  void Drag(engine::Vector2 from, float up, int id = 1) {
    auto& events = ui->Events();
    events.Press(from, id);
    engine->RunFrames(1);
    for (int k = 1; k <= 10; ++k) {
      events.Move(from + engine::Vector2(0, up * k / 10), id);
      engine->RunFrames(1);
    }
    events.Release(from + engine::Vector2(0, up), id);
    engine->RunFrames(1);
  }

  engine::RectTransform* content = nullptr;
  engine::ScrollView* scroll = nullptr;
  std::vector<engine::Button*> rows;
  std::vector<int> clicked;
};

TEST_F(ScrollList, AFingerOnAButtonMovesTheListWithItAndClicksNothing) {
  EXPECT_FLOAT_EQ(scroll->MaxOffset(), 600);
  EXPECT_EQ(ui->GraphicAt(Centre(6)), nullptr) << "a row below the viewport is cut away";
  Drag(Centre(1), 100);  // 200 units at half a pixel a unit
  // 10-pixel steps: the second one passes the 12-pixel threshold, and from there the list
  // follows the finger (80 pixels, 160 units).
  EXPECT_NEAR(scroll->Offset(), 160, 0.01);
  EXPECT_TRUE(clicked.empty()) << "the button under the finger was let go without a click";
  EXPECT_FALSE(rows[1]->IsPressed());

  const float before = scroll->Offset();
  Drag(Centre(2), 5);  // a small slip of the finger is still a tap
  EXPECT_EQ(clicked, std::vector<int>{2});
  EXPECT_FLOAT_EQ(scroll->Offset(), before);

  Drag({270 + 140, 480}, 1000);  // on the viewport between the rows, far past the end
  EXPECT_FLOAT_EQ(scroll->Offset(), 600) << "the last row stops at the viewport's bottom";
  EXPECT_EQ(ui->GraphicAt(Centre(9)), rows[9]->GetComponent<engine::Graphic>());
  Drag({270 + 140, 480}, -1000);
  EXPECT_FLOAT_EQ(scroll->Offset(), 0) << "the first row stops at the viewport's top";
}

TEST_F(ScrollList, TheMouseWheelMovesTheListANotchAtATimeWithinItsEnds) {
  engine->GetInput().QueueWheel(-2);  // towards the player: further down the list
  engine->RunFrames(1);
  EXPECT_FLOAT_EQ(scroll->Offset(), 240);
  engine->GetInput().QueueWheel(1);
  engine->RunFrames(1);
  EXPECT_FLOAT_EQ(scroll->Offset(), 120);
  engine->GetInput().QueueWheel(5);
  engine->RunFrames(1);
  EXPECT_FLOAT_EQ(scroll->Offset(), 0);
  scroll->Reveal(*rows[8]->GetComponent<engine::RectTransform>());
  EXPECT_NEAR(scroll->Offset(), 495, 0.01) << "the least move that shows row 8 whole";
}

}  // namespace
