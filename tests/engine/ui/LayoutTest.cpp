/*
 * Checks where interface elements end up on screen, from anchors, offsets, pivots and canvas scale
 * to layout groups and direct transform writes. Elements are given in canvas units on a 1080 x
 * 1920 reference, and results are read as screen pixels with y running up. Many tests change the
 * screen size after creating the elements, so that rects must be resolved again instead of being
 * kept from the first size.
 */
#include "UiTestSupport.h"

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

using ui_test::UiTest;

// Compares field by field with a small tolerance, as scaling leaves rounding errors; the trace
// names the case in a failure message.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(UiTest, AnchorsResolveOnEveryScreenSize) {
  auto& full = Element("Full", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Upper-right corner, 20 left of and 30 below the screen's corner.
  auto& corner = Element("Corner", {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {1, 1});
  // A bar along the bottom, 40 in from both sides, 60 up, 150 high.
  auto& bar = Element("Bar", {0, 0}, {1, 0}, {0, 60}, {-80, 150}, {0.5f, 0});

  struct Case {
    Vector2 screen;
    Rect full, corner, bar;
  };
  const float k = 720.0f / 1080.0f;  // scale when the width is matched on a narrower, taller screen
  // On the first screen the corner's right edge is 1080 - 20 = 1060 and its top 1920 - 30 = 1890,
  // which puts its lower left at (860, 1790). The bar is 1080 - 80 = 1000 wide. On the last,
  // matching the width makes the canvas 1600 / k = 2400 units high, so the corner's bottom is at
  // 2400 - 130 before scaling.
  const Case cases[] = {
      {{1080, 1920}, {0, 0, 1080, 1920}, {860, 1790, 200, 100}, {40, 60, 1000, 150}},
      {{540, 960}, {0, 0, 540, 960}, {430, 895, 100, 50}, {20, 30, 500, 75}},
      {{720, 1600}, {0, 0, 720, 1600}, {860 * k, (2400 - 130) * k, 200 * k, 100 * k}, {40 * k, 60 * k, 1000 * k, 150 * k}},
  };
  for (const Case& c : cases) {
    SetScreen(c.screen);
    const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
    ExpectRect(full.ScreenRect(), c.full, "full screen " + at);
    ExpectRect(corner.ScreenRect(), c.corner, "corner " + at);
    ExpectRect(bar.ScreenRect(), c.bar, "stretched " + at);
  }
}

TEST_F(UiTest, StretchedAxesWithAnEdgePivotKeepTheirEdgesOnTheAnchors) {
  // Stretched along one axis, pivot at 0 or 1 on it: the edges follow the anchors and the
  // anchored position moves the element from the pivot's edge.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, position, sizeDelta, pivot;
    Rect at1080;  // on the 1080 x 1920 screen (scale 1); half of it on 540 x 960
  };
  // With the pivot at the left the width is 1080 - 100 = 980 and the left edge 0 + 30. With it at
  // the right the right edge is 1080 + 30 = 1110, so x = 1110 - 980 = 130. In the last case the
  // anchors span x 270 to 810; the right edge moves to 820, giving x = 280, and the bottom is 480
  // + 20 = 500.
  const Case cases[] = {
      {"width, pivot at the left", {0, 0.5f}, {1, 0.5f}, {30, 0}, {-100, 200}, {0, 0.5f}, {30, 860, 980, 200}},
      {"width, pivot at the right", {0, 0.5f}, {1, 0.5f}, {30, 0}, {-100, 200}, {1, 0.5f}, {130, 860, 980, 200}},
      {"height, pivot at the bottom", {0.5f, 0}, {0.5f, 1}, {0, 40}, {300, -200}, {0.5f, 0}, {390, 40, 300, 1720}},
      {"height, pivot at the top", {0.5f, 0}, {0.5f, 1}, {0, 40}, {300, -200}, {0.5f, 1}, {390, 240, 300, 1720}},
      {"both, pivot in a corner", {0.25f, 0.25f}, {0.75f, 0.75f}, {10, 20}, {0, 0}, {1, 0}, {280, 500, 540, 960}},
  };
  // Created once and kept for both screens, so the second pass also shows that existing elements
  // follow a change of size.
  std::vector<engine::RectTransform*> elements;
  for (const Case& c : cases)
    elements.push_back(&Element(c.name, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot));
  for (float scale : {1.0f, 0.5f}) {
    SetScreen({1080 * scale, 1920 * scale});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Rect& w = cases[i].at1080;
      ExpectRect(elements[i]->ScreenRect(), {w.x * scale, w.y * scale, w.width * scale, w.height * scale},
                 std::string(cases[i].name) + (scale < 1 ? " at 540x960" : " at 1080x1920"));
    }
  }
}

// The two candidate scales are screen width / 1080 and screen height / 1920: 540 / 1080 = 0.5 and
// 1200 / 1920 = 0.625. A match of 0 takes the first and 1 the second.
TEST_F(UiTest, CanvasScaleMatchesWidthHeightOrBlend) {
  struct Case {
    float match;
    Vector2 screen;
    float scale;
  };
  const Case cases[] = {
      {0.0f, {540, 1200}, 0.5f},          // width matched
      {1.0f, {540, 1200}, 0.625f},        // height matched
      {0.5f, {540, 1920}, 0.70710678f},   // half way in log space: sqrt(0.5 * 1)
  };
  for (const Case& c : cases) {
    canvas->SetMatchWidthOrHeight(c.match);
    SetScreen(c.screen);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << "match " << c.match;
    // The canvas measures itself in its own units, so size times scale must give back the screen:
    // at scale 0.5, 1080 x 2400 units for 540 x 1200 pixels.
    const Vector2 size = canvas->Rect().Size();
    EXPECT_NEAR(size.x * c.scale, c.screen.x, 0.01f);
    EXPECT_NEAR(size.y * c.scale, c.screen.y, 0.01f);
  }
}

TEST_F(UiTest, ElementPositionIsScreenPixelsAndFollowsTransformWrites) {
  SetScreen({540, 960});
  auto& r = Element("Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  const Vector3 p = r.GetTransform().Position();
  EXPECT_NEAR(p.x, 270, 1e-3f);
  EXPECT_NEAR(p.y, 480, 1e-3f);
  EXPECT_EQ(r.GetTransform().Forward(), (Vector3{0, 0, 1}));  // into the screen

  // A component lays the element over a projected 3D point (x, y pixels, z its depth).
  r.GetTransform().SetPosition({100, 300, 12.5f});
  const Rect s = r.ScreenRect();
  EXPECT_NEAR(s.Center().x, 100, 1e-3f);
  EXPECT_NEAR(s.Center().y, 300, 1e-3f);
  EXPECT_NEAR(r.GetTransform().Position().z, 12.5f, 1e-4f);
  // 200 units at scale 0.5 are 100 pixels, so the element reaches 50 to each side: 45 away is
  // inside and 55 outside.
  EXPECT_TRUE(r.ContainsScreenPoint({100 + 45, 300 - 45})) << "touched where it is drawn, whatever its depth";
  EXPECT_FALSE(r.ContainsScreenPoint({100 + 55, 300}));
  // That position is now the anchored one (canvas units from the centre anchor)...
  EXPECT_NEAR(r.AnchoredPosition().x, (100 - 270) * 2.0f, 1e-2f);
  EXPECT_NEAR(r.AnchoredPosition().y, (300 - 480) * 2.0f, 1e-2f);
  // ...and stays so when the screen changes.
  SetScreen({1080, 1920});
  // At scale 1 the centre anchor is (540, 960); adding (-340, -360) gives (200, 600).
  EXPECT_NEAR(r.ScreenRect().Center().x, 200, 1e-2f);
  EXPECT_NEAR(r.ScreenRect().Center().y, 600, 1e-2f);
  EXPECT_NEAR(r.GetTransform().Position().z, 12.5f, 1e-4f);
}

TEST_F(UiTest, RotatedElementIsHitWhereItIsDrawn) {
  // A 400 x 40 bar at the screen's centre, turned a quarter about its forward axis.
  auto& r = Element("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
  // The bar reaches 200 along its length but just 20 across, so a point 150 away tells the two
  // directions apart. After the quarter turn both answers must swap.
  EXPECT_TRUE(r.ContainsScreenPoint({540 + 150, 960}));
  EXPECT_FALSE(r.ContainsScreenPoint({540, 960 + 150}));
  r.GetTransform().Rotate({0, 0, 90}, engine::Space::World);
  EXPECT_FALSE(r.ContainsScreenPoint({540 + 150, 960}));
  EXPECT_TRUE(r.ContainsScreenPoint({540, 960 + 150}));
  const Rect s = r.ScreenRect();
  // The screen rect encloses the turned shape, so width and height change places.
  EXPECT_NEAR(s.width, 40, 1e-2f);
  EXPECT_NEAR(s.height, 400, 1e-2f);
}

TEST_F(UiTest, OffsetsSetEdgesRelativeToAnchors) {
  auto& r = Element("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The minimum offset moves the lower left corner and the maximum offset the upper right one, so
  // negative maximum values pull that corner inwards. The width is 1080 - 10 - 30 = 1040.
  r.SetOffsetMin({10, 20});
  r.SetOffsetMax({-30, -40});
  ExpectRect(r.ScreenRect(), {10, 20, 1080 - 40, 1920 - 60}, "inset panel");
  EXPECT_EQ(r.OffsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(r.OffsetMax(), (Vector2{-30, -40}));
}

TEST_F(UiTest, NestedElementsResolveAgainstTheirParent) {
  auto& panel = Element("Panel", {0, 0}, {0, 0}, {100, 200}, {400, 300}, {0, 0});
  auto& child = Element("Child", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, &panel.GetSceneObject());
  // The anchors are fractions of the panel, not of the screen: half of 400 past the panel's left
  // edge at 100 is x = 300.
  ExpectRect(child.ScreenRect(), {300, 200, 200, 300}, "right half of the panel");
  // The panel's pivot is its lower left corner, so it grows to the right and stays at x = 100. The
  // middle moves to 400 and the child widens to 300.
  panel.SetSizeDelta({600, 300});
  ExpectRect(child.ScreenRect(), {400, 200, 300, 300}, "after the panel grew");
}

TEST_F(UiTest, HorizontalLayoutPlacesChildrenAndFollowsTextWidth) {
  auto& row = Element("Row", {0, 1}, {0, 1}, {0, 0}, {1000, 100}, {0, 1});
  auto& group = row.GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>();
  group.SetPadding({10, 10, 5, 5});
  group.SetSpacing(20);
  group.SetChildAlignment(engine::TextAnchor::MiddleLeft);
  auto& icon = Element("Icon", {0, 0}, {0, 0}, {0, 0}, {80, 80}, {0.5f, 0.5f}, &row.GetSceneObject());
  auto& label = Element("Label", {0, 0}, {0, 0}, {0, 0}, {10, 60}, {0.5f, 0.5f}, &row.GetSceneObject());
  auto& text = label.GetSceneObject().AddComponent<engine::Text>();
  text.SetFontSize(48);
  text.SetText("12");
  auto& tail = Element("Tail", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {0.5f, 0.5f}, &row.GetSceneObject());

  // Applies the layout at once, so the rects below can be read without running a frame.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  const float w2 = text.PreferredSize().x;
  ASSERT_GT(w2, 0.0f) << "font measured";
  // The row's top edge is the screen's top (y = 1920); children are centred in its 90-high inside.
  ExpectRect(icon.ScreenRect(), {10, 1920 - 5 - 85, 80, 80}, "icon");
  EXPECT_NEAR(label.ScreenRect().x, 10 + 80 + 20, 0.01f);
  // The width of 10 given to the label is replaced by the width its text asks for.
  EXPECT_NEAR(label.ScreenRect().width, w2, 0.01f);
  EXPECT_NEAR(tail.ScreenRect().x, 10 + 80 + 20 + w2 + 20, 0.01f);

  text.SetText("12345");
  // The new string needs a rebuild before positions are read, as the tail depends on the measured
  // width.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  const float w5 = text.PreferredSize().x;
  EXPECT_GT(w5, w2 * 2);
  EXPECT_NEAR(tail.ScreenRect().x, 10 + 80 + 20 + w5 + 20, 0.01f) << "the neighbour moved with the text";

  tail.GetSceneObject().SetActive(false);
  icon.GetSceneObject().SetActive(false);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // With the icon gone its 80 units and the spacing after it go too, and the label starts right at
  // the left padding.
  EXPECT_NEAR(label.ScreenRect().x, 10, 0.01f) << "inactive children take no room";
}

}  // namespace
