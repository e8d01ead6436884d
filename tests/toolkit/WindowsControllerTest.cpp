// The window manager: creation on demand, the window order list, asynchronous closing and its
// three error messages; built through its installer in a scene's injection container.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/inject/Injector.h"
#include "tests/support/TestSupport.h"
#include "toolkit/ui/AnimationWindow.h"
#include "toolkit/ui/IWindowAnimation.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"
#include "toolkit/ui/WindowsControllerInstaller.h"

#include <gtest/gtest.h>

#include <sstream>

namespace wintest {

// A window animation that finishes closing only when the test says so.
class ManualAnimation : public engine::Component, public Brassworks::UserInterfaceManager::IWindowAnimation {
 public:
  void OpenWindow() override { ++opened; }
  void CloseWindow(std::function<void()> callback) override {
    ++closed;
    pending = std::move(callback);
  }
  void Finish() {
    auto cb = std::move(pending);
    pending = nullptr;
    if (cb) cb();
  }
  int opened = 0, closed = 0;
  std::function<void()> pending;
};

// Counts how often its window became enabled (its opening animation would start there).
class EnableCounter : public engine::Component {
 public:
  void OnEnable() override { ++enables; }
  int enables = 0;
};

SALVO_COMPONENT(ManualAnimation) {}
SALVO_COMPONENT(EnableCounter) {}

}  // namespace wintest

namespace {

using namespace engine;
using namespace Brassworks::UserInterfaceManager;

class WindowsTest : public testing_support::EngineTest {
 protected:
  AssetRef<WindowData> Data(const std::string& id, bool animated = false, const std::string& assetName = "") {
    auto root = SceneObject::CreateDetached(id + "Template");
    root->AddComponent<Window>();
    root->AddComponent<wintest::EnableCounter>();
    if (animated) root->AddComponent<wintest::ManualAnimation>();
    auto d = std::make_shared<WindowData>();
    d->SetName(assetName.empty() ? id + "Data" : assetName);
    d->SetId(id);
    d->SetWindowTemplate(Prefab(std::shared_ptr<const SceneObject>(std::move(root)), id + "Template"));
    return AssetRef<WindowData>(d);
  }

  // A scene whose installer sets up a manager with `first` and the listed windows.
  void Build(AssetRef<WindowData> first, std::vector<AssetRef<WindowData>> listed, bool createAll = false) {
    engine->SetAllowScenesOutsideBuildList(true);
    auto canvasRoot = SceneObject::CreateDetached("CanvasTemplate");
    Prefab canvas(std::shared_ptr<const SceneObject>(std::move(canvasRoot)), "MainCanvas");
    engine->SetSceneBuilder([=](Engine& e, const std::string& name, int index) {
      auto s = std::make_unique<Scene>(e, name, index);
      SceneObject& managerObject = s->CreateObject("Windows");
      auto& manager = managerObject.AddComponent<WindowsController>();
      manager.SetCanvas(canvas);
      manager.SetFirstWindowData(first);
      manager.SetWindowsData(listed);
      manager.SetCreateAllWindows(createAll);
      auto& installer = s->CreateObject("Installer").AddComponent<WindowsControllerInstaller>();
      installer.needInstantiate = false;
      installer.controller = Prefab::FromObject(managerObject);
      s->Service<Injector>().InstallAndInject();
      return s;
    });
    engine->LoadSceneNow("UI");
    ctl = engine->FindObjectOfType<WindowsController>(true);
    ASSERT_NE(ctl, nullptr);
  }

  static void Append(std::string& out, const std::string& id) {
    if (!out.empty()) out += ' ';
    out += id;
  }
  std::string List() const {
    std::string out;
    for (const auto& w : ctl->WindowsList()) Append(out, w->Data->Id());
    return out;
  }
  // Ids of the windows that exist and are active, in id order.
  std::string Active() const {
    std::string out;
    for (const char* id : {"A", "B", "C", "D"})
      if (Window* w = ctl->FindWindow(id); w && w->GetSceneObject().ActiveSelf()) Append(out, id);
    return out;
  }
  AssetRef<WindowData> ById(const std::string& id) const {
    for (const auto& d : all)
      if (d->Id() == id) return d;
    return {};
  }
  // Runs "o+B" (open closing the current), "o-B" (open on top), "cB" (close), "p" (previous).
  void Run(const std::string& ops) {
    std::istringstream in(ops);
    std::string op;
    while (in >> op) {
      if (op == "p") ctl->OpenPreviousWindow();
      else if (op[0] == 'o') ctl->OpenWindow(ById(op.substr(2)), op[1] == '+');
      else if (op[0] == 'c') ctl->CloseWindow(ById(op.substr(1)));
    }
  }

  WindowsController* ctl = nullptr;
  std::vector<AssetRef<WindowData>> all;
};

TEST_F(WindowsTest, WindowOrderListCases) {
  struct Case {
    const char* ops;
    const char* list;
    const char* active;
  };
  const Case cases[] = {
      {"", "A", "A"},                              // Init opens the first window
      {"o-B", "A B", "A B"},                       // on top: the previous one stays active
      {"o+B", "A B", "B"},                         // closing the current one deactivates it
      {"o-B o-A", "B A", "A B"},                   // reopening moves to the end, one entry each
      {"o-B o-C o-B", "A C B", "A B C"},
      {"p", "A", "A"},                             // nothing below the only window
      {"cA", "A", ""},                             // closing the only window keeps it listed, current
      {"o-B o-C cB", "A B C", "A C"},              // a closed window goes just below the current one
      {"o-B o-C cB p", "A C B", "A B"},            // ... so previous reopens it, closing C
      {"o+B p", "B A", "A"},                       // previous goes back, closing the current one
      {"o+B cB", "B A", ""},                       // the closed current window goes below...
      {"o+B cB p", "A B", "B"},                    // ... and previous reopens it
      {"o+A", "A", "A"},                           // the current window "reopened" stays active
  };
  for (const Case& c : cases) {
    all = {Data("A"), Data("B"), Data("C"), Data("D")};
    Build(all[0], {all[1], all[2], all[3]});
    Run(c.ops);
    EXPECT_EQ(List(), c.list) << c.ops;
    EXPECT_EQ(Active(), c.active) << c.ops;
  }
}

TEST_F(WindowsTest, WindowsAreCreatedOnFirstOpeningOrAllAtInit) {
  all = {Data("A"), Data("B"), Data("C")};
  Build(all[0], {all[1], all[2]});
  EXPECT_EQ(ctl->FindWindow("B"), nullptr);
  SceneObject* canvas = ctl->CanvasObject();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Name(), "MainCanvas");  // the template's name, not a copy's
  EXPECT_EQ(canvas->Parent(), &ctl->GetSceneObject());
  Run("o-B");
  Window* b = ctl->FindWindow("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSceneObject().Name(), "B");
  EXPECT_EQ(b->GetSceneObject().Parent(), canvas);
  EXPECT_EQ(b->Data, all[1]);

  all = {Data("A"), Data("B"), Data("C")};
  Build(all[0], {all[1], all[2]}, true);
  EXPECT_EQ(List(), "A");
  EXPECT_EQ(Active(), "A");
  ASSERT_NE(ctl->FindWindow("B"), nullptr);
  ASSERT_NE(ctl->FindWindow("C"), nullptr);
  EXPECT_FALSE(ctl->FindWindow("C")->GetSceneObject().ActiveSelf());
}

TEST_F(WindowsTest, ErrorMessagesAreLoggedAndChangeNothing) {
  LogCapture log(LogLevel::Error);
  all = {Data("A"), Data("B")};
  Build(all[0], {all[0], all[1]}, true);  // the first window is listed too: created twice
  const auto unknown = Data("Shop");
  ctl->OpenWindow(unknown, true);
  ctl->CloseWindow(unknown);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "Повторяющийся Id 'A' в объекте 'AData'",
                              "Не найдено окно с Id 'Shop'",
                              "Окно с Id 'Shop' не найдено",
                          }));
  EXPECT_EQ(List(), "A");
  EXPECT_EQ(Active(), "A");
  ASSERT_NE(ctl->FindWindow("B"), nullptr);  // the list was still created after the duplicate
}

TEST_F(WindowsTest, ClosingWaitsForTheAnimationCallback) {
  all = {Data("A", true), Data("B", true)};
  Build(all[0], {all[1]});
  Window* a = ctl->FindWindow("A");
  auto* animA = a->GetSceneObject().GetComponent<wintest::ManualAnimation>();
  auto* enablesA = a->GetSceneObject().GetComponent<wintest::EnableCounter>();
  EXPECT_EQ(enablesA->enables, 1);

  Run("o+B");  // A plays its closing animation; B waits for it
  EXPECT_EQ(animA->closed, 1);
  EXPECT_EQ(List(), "A");
  EXPECT_EQ(Active(), "A");
  animA->Finish();
  EXPECT_EQ(List(), "A B");
  EXPECT_EQ(Active(), "B");

  // Reopening the current window with closing: it plays its closing animation, then stays
  // active and last, and its opening (from its enable handler) does not run again.
  Window* b = ctl->FindWindow("B");
  auto* animB = b->GetSceneObject().GetComponent<wintest::ManualAnimation>();
  auto* enablesB = b->GetSceneObject().GetComponent<wintest::EnableCounter>();
  const int enables = enablesB->enables;
  Run("o+B");
  animB->Finish();
  EXPECT_EQ(animB->closed, 1);
  EXPECT_EQ(enablesB->enables, enables);
  EXPECT_EQ(List(), "A B");
  EXPECT_EQ(Active(), "B");

  // One switch slot: a close requested while an opening waits for B's animation takes the slot
  // over; the switch that completes is the close of B.
  Run("o+A cB");
  EXPECT_EQ(animB->closed, 3);
  animB->Finish();  // the last callback stored: DeactivateWindow of B
  EXPECT_EQ(List(), "B A");
  EXPECT_FALSE(b->GetSceneObject().ActiveSelf());
}

TEST_F(WindowsTest, WindowWithoutAnimationClosesWithinTheCall) {
  all = {Data("A"), Data("B")};
  Build(all[0], {all[1]});
  bool called = false;
  ctl->FindWindow("A")->CloseWindow([&] { called = true; });
  EXPECT_TRUE(called);
}

}  // namespace

namespace {

TEST_F(WindowsTest, AnimatorWindowClosesAfterItsTimeInRealTime) {
  using engine::Time;
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Parameters().push_back({"IsOpen", "bool", false});
  controller->States().push_back({"Closed", {}, 1});
  controller->States().push_back({"Open", {}, 1});
  controller->Transitions().push_back({"Closed", "Open", {{"IsOpen", true}}});
  controller->Transitions().push_back({"Open", "Closed", {{"IsOpen", false}}});
  controller->SetDefaultState("Closed");
  controller->Finish();

  SceneObject& w = Make("Window");
  w.SetActive(false);
  auto& animator = w.AddComponent<engine::Animator>();
  animator.SetController(controller);
  auto& anim = w.AddComponent<AnimationWindow>();
  anim.closeAnimTime = 0.5f;
  w.SetActive(true);
  EXPECT_TRUE(animator.GetBool("IsOpen"));  // opened from its enable handler
  Frames(2);
  EXPECT_TRUE(animator.IsInState("Open"));

  Time::SetTimeScale(0);
  int closed = 0;
  anim.CloseWindow([&] { ++closed; });
  EXPECT_FALSE(animator.GetBool("IsOpen"));
  Frames(25);
  EXPECT_EQ(closed, 0);
  Frames(10);  // 0.58 s of real time while game time stands
  EXPECT_EQ(closed, 1);
  Time::SetTimeScale(1);
}

}  // namespace
