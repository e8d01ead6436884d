#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstring>
#include <new>

using engine::PointerScript;
using engine::Vector2;
using ui_test::Recorder;
using ui_test::UiTest;

namespace {

// A covers x 100 to 500 and B x 400 to 800, both over y 760 to 1160. At x = 450 a tap hits both,
// at 150 A alone and at 700 B alone.
class RoutingTest : public UiTest {
 protected:
  RoutingTest() {
    // Two overlapping squares; B is the later sibling and so on top where they overlap (x 400..500).
    a = &Box("A", {300, 960}, {400, 400}).GetSceneObject().AddComponent<Recorder>();
    b = &Box("B", {600, 960}, {400, 400}).GetSceneObject().AddComponent<Recorder>();
  }
  engine::Image& ImageOf(Recorder* r) { return *r->GetComponent<engine::Image>(); }
  // Queues the tap and runs just the frames the script asks for, so the logs are complete when it
  // returns. Logs are not cleared here; repeated taps add up.
  void Tap(Vector2 p, int id = 0) {
    PointerScript s(*engine, id);
    s.Press(p).Release();
    Frames(s.Frames());
  }
  Recorder* a = nullptr;
  Recorder* b = nullptr;
};

TEST_F(RoutingTest, TopmostTouchTargetTakesThePress) {
  Tap({450, 960});  // the overlap
  EXPECT_EQ(b->Kinds(), "press release click");
  EXPECT_EQ(a->Kinds(), "");
  Tap({150, 960});  // A alone
  EXPECT_EQ(a->Kinds(), "press release click");
  Tap({1000, 100});  // nothing there
  // Three entries from each of the first two taps; the tap on empty space adds none.
  EXPECT_EQ(a->log.size() + b->log.size(), 6u);

  // Hierarchy order decides, not creation order: move A after B.
  a->GetTransform().SetAsLastSibling();
  Tap({450, 960});
  EXPECT_EQ(a->Kinds(), "press release click press release click");
}

TEST_F(RoutingTest, CanvasSortingOrderPutsWholeCanvasesOnTop) {
  // A second canvas, enabled later, lies under the first while its sorting order is lower.
  auto& other = Make("Back canvas");
  other.AddComponent<engine::RectTransform>();
  auto& backCanvas = other.AddComponent<engine::Canvas>();
  // -1 and 1 put this canvas below and then above the first one. Order among siblings cannot
  // decide here, as the two boxes belong to different canvases.
  backCanvas.SetSortingOrder(-1);
  auto* under = &Box("Under", {450, 960}, {100, 100}, &other).GetSceneObject().AddComponent<Recorder>();
  Tap({450, 960});
  EXPECT_EQ(b->Kinds(), "press release click");
  EXPECT_EQ(under->Kinds(), "");
  backCanvas.SetSortingOrder(1);
  Tap({450, 960});
  EXPECT_EQ(under->Kinds(), "press release click");
}

TEST_F(RoutingTest, DragsAndReleaseStayWithThePressedElement) {
  PointerScript s(*engine);
  // The first move covers 100 pixels in two frames, so it passes (200, 960) with a delta of 50.
  // The second jumps to (800, 1500) in one frame, outside both boxes.
  s.Press({150, 960}).MoveTo({250, 960}, 2).MoveTo({800, 1500}, 1).Release();
  Frames(s.Frames());
  // Stops the test on a mismatch, since the lines below index the log up to entry 4.
  ASSERT_EQ(a->Kinds(), "press drag drag drag release") << "no click: released away from A";
  EXPECT_EQ(b->Kinds(), "");
  const auto& log = a->log;
  EXPECT_EQ(log[1].event.position, (Vector2{200, 960}));
  EXPECT_EQ(log[1].event.delta, (Vector2{50, 0}));
  EXPECT_EQ(log[3].event.position, (Vector2{800, 1500}));
  // Measured from the previous position (250, 960), not from where the press began.
  EXPECT_EQ(log[3].event.delta, (Vector2{550, 540}));
  for (const auto& e : log) {
    EXPECT_EQ(e.event.pressPosition, (Vector2{150, 960}));
    EXPECT_EQ(e.event.pressed.Get(), &a->GetSceneObject());
  }
  // The release happens where the last drag ended, so it adds no movement.
  EXPECT_EQ(log[4].event.delta, (Vector2{0, 0}));

  // Leaving and coming back before the release still clicks.
  PointerScript back(*engine);
  // The way out passes over B and beyond; what counts for the click is where the pointer is at the
  // release.
  back.Press({150, 960}).MoveTo({900, 960}).MoveTo({160, 960}).Release();
  Frames(back.Frames());
  EXPECT_EQ(a->log.back().kind, "click");
}

TEST_F(RoutingTest, FingersKeepTheirOwnPressedElements) {
  PointerScript one(*engine, 1), two(*engine, 2);
  one.Press({150, 960}).MoveTo({150, 1000}, 2).Release();
  two.Press({700, 960}).MoveTo({700, 900}, 2).Release();
  // Both scripts start at the same frame and have equally many steps, so running the length of one
  // finishes the other too.
  Frames(one.Frames());
  EXPECT_EQ(a->Kinds(), "press drag drag release click");
  EXPECT_EQ(b->Kinds(), "press drag drag release click");
  for (const auto& e : a->log) EXPECT_EQ(e.event.pointerId, 1);
  for (const auto& e : b->log) EXPECT_EQ(e.event.pointerId, 2);
  EXPECT_EQ(b->log[2].event.position, (Vector2{700, 900}));
}

TEST_F(RoutingTest, DisabledElementsGetNothing) {
  // Each case takes B out of hit testing by a different flag. Lambdas without captures convert to
  // the plain function pointer.
  struct Case {
    const char* what;
    void (*disable)(engine::Image& topImage, Recorder& top);
  };
  const Case cases[] = {
      {"image disabled", [](engine::Image& i, Recorder&) { i.SetEnabled(false); }},
      {"not a touch target", [](engine::Image& i, Recorder&) { i.SetRaycastTarget(false); }},
      {"object inactive", [](engine::Image& i, Recorder&) { i.GetSceneObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.disable(ImageOf(b), *b);
    Tap({450, 960});
    EXPECT_EQ(b->Kinds(), "");
    EXPECT_EQ(a->Kinds(), "press release click") << "the element beneath gets it";
    // The log would otherwise grow over the cases and the next comparison would fail. All three
    // flags are then put back, whichever one the case changed.
    a->log.clear();
    // Restore B.
    ImageOf(b).SetEnabled(true);
    ImageOf(b).SetRaycastTarget(true);
    b->GetSceneObject().SetActive(true);
  }

  // A disabled handler leaves its image a touch target that takes the press for nobody.
  b->SetEnabled(false);
  Tap({450, 960});
  EXPECT_EQ(a->Kinds(), "");
  EXPECT_EQ(b->Kinds(), "");
}

TEST_F(RoutingTest, FullyTransparentImageIsStillATouchTarget) {
  // Hits go by the element's area, not by its colour, which lets a clear image serve as a touch
  // area.
  ImageOf(b).SetColor(engine::Color::Clear());
  Tap({450, 960});
  EXPECT_EQ(b->Kinds(), "press release click");
}

TEST_F(RoutingTest, PressOnALabelReachesTheButtonAroundIt) {
  auto& image = Box("Button", {540, 300}, {300, 120});
  auto& button = image.GetSceneObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // The label stretches over the whole button, so the tap at the centre lands on it; the click
  // must still arrive at the parent's Button.
  auto& label = Element("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, &image.GetSceneObject());
  label.GetSceneObject().AddComponent<engine::Text>().SetText("Fire");
  Tap({540, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, HandlerThatDeactivatesItselfStopsGettingDrags) {
  // Logs the drag through the base class before switching the object off, so the first of the
  // three drags is recorded. The later drags, the release and the click are then missing from the
  // log.
  struct SelfDisabling : Recorder {
    void OnPointerDrag(const engine::PointerEvent& e) override {
      Recorder::OnPointerDrag(e);
      GetSceneObject().SetActive(false);
    }
  };
  auto& img = Box("C", {540, 1700}, {200, 200});
  auto& c = img.GetSceneObject().AddComponent<SelfDisabling>();
  PointerScript s(*engine);
  s.Press({540, 1700}).MoveTo({560, 1700}, 3).Release();
  Frames(s.Frames());
  EXPECT_EQ(c.Kinds(), "press drag");
}

TEST_F(RoutingTest, ASecondPressWithoutAReleaseFirstReleasesWhereThePointerWas) {
  // A lost release (the mouse let go outside the window, a script pressing twice): the next press
  // of that pointer ends the first one at its last position, click included. The release handler
  // here allocates and scribbles, as any handler may; what the click is judged by is the pointer's
  // own position, not memory the release has given back.
  struct Scribbler : engine::Component, engine::PointerReleaseHandler {
    void OnPointerRelease(const engine::PointerEvent&) override {
      for (std::size_t size = 16; size <= 512; size += 8) {
        void* p = ::operator new(size);
        std::memset(p, 0xFF, size);
        ::operator delete(p);
      }
    }
  };
  a->GetSceneObject().AddComponent<Scribbler>();
  ui->Events().Press({150, 960});
  Frames(1);
  ui->Events().Move({200, 960});
  Frames(1);
  ui->Events().Press({650, 960});  // over B, with pointer 0 still down on A
  Frames(1);
  ASSERT_EQ(a->Kinds(), "press drag release click");
  EXPECT_EQ(a->log[2].event.position, (Vector2{200, 960}));
  EXPECT_EQ(a->log[3].event.position, (Vector2{200, 960}));
  EXPECT_EQ(b->Kinds(), "press");
  EXPECT_TRUE(ui->Events().IsPressed(0));
}

}  // namespace

#include "engine/ui/SdlPointerInput.h"

#include <SDL.h>

namespace {

TEST_F(RoutingTest, WindowTouchesAndMouseTakeTheSamePath) {
  engine::SdlPointerInput input(ui->Events());
  const Vector2 screen{1080, 1920};
  // SDL gives finger positions as fractions of the window from 0 to 1, so pixels are divided by
  // the screen size before they are stored.
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float yFromTop) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 1080;
    e.tfinger.y = yFromTop / 1920;
    EXPECT_TRUE(input.Handle(e, screen));
  };
  // Two fingers with large SDL ids: each keeps its own element.
  finger(SDL_FINGERDOWN, 9001, 150, 960);
  finger(SDL_FINGERDOWN, 42, 700, 960);
  finger(SDL_FINGERMOTION, 9001, 150, 900);  // 60 up the screen
  finger(SDL_FINGERUP, 42, 700, 960);
  finger(SDL_FINGERUP, 9001, 150, 900);
  // All five events were queued beforehand and are handled in this one frame, in the order they
  // came.
  Frames(1);
  EXPECT_EQ(a->Kinds(), "press drag release click");
  EXPECT_EQ(b->Kinds(), "press release click");
  // y from the top went from 960 to 900, which is 60 upwards and so positive here.
  EXPECT_EQ(a->log[1].event.delta, (Vector2{0, 60}));
  // SDL's ids 9001 and 42 become 1 and 2, in the order the fingers touched down.
  EXPECT_EQ(a->log[0].event.pointerId, 1);
  EXPECT_EQ(b->log[0].event.pointerId, 2);

  // A touch that SDL also reports as a mouse click is handled once.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks mouse events that it makes up from touches with this id, which is how they can be
  // told from a real mouse.
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  input.Handle(m, screen);
  Frames(1);
  EXPECT_FALSE(ui->Events().IsPressed(0));
}

}  // namespace

#include "engine/core/Error.h"
#include "engine/render/RenderSystem.h"

namespace {

TEST_F(RoutingTest, MouseClickInTheWindowReachesTheElement) {
  auto& render = engine::RenderSystem::Get();
  // A machine without a usable window or GL skips the test instead of failing it.
  try {
    render.OpenWindow();  // the screen's 1080 x 1920, hidden under the offscreen video driver
  } catch (const engine::Error& e) {
    GTEST_SKIP() << "no window here: " << e.what();
  }
  SDL_Window* window = SDL_GL_GetCurrentWindow();  // the window the render system opened
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // Window coordinates run down from the top: the middle of A is (150, 960) from the bottom.
  auto push = [&](Uint32 type, int x, int yFromTop) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    // The real window may be smaller than 1080 x 1920, so positions are scaled to its size.
    // Whole-number division drops fractions, hence the tolerance of 2 pixels below.
    e.button.x = x * w / 1080;
    e.button.y = yFromTop * h / 1920;
    SDL_PushEvent(&e);
  };
  push(SDL_MOUSEBUTTONDOWN, 150, 1920 - 960);
  push(SDL_MOUSEBUTTONUP, 150, 1920 - 960);
  // One frame pumps both events, so press, release and click all arrive within it.
  Frames(1);
  EXPECT_EQ(a->Kinds(), "press release click");
  EXPECT_NEAR(a->log[0].event.position.x, 150, 2.0f);
  EXPECT_NEAR(a->log[0].event.position.y, 960, 2.0f);
}

}  // namespace
