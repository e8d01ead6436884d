// The window buttons through real clicks: a window that opens and closes with a tween
// animation, a button that guards against double clicks, going back and closing.

#include "ToolkitUiSupport.h"
#include "engine/assets/Registry.h"
#include "engine/inject/Injector.h"
#include "engine/ui/Button.h"
#include "toolkit/ui/MoveAnchoredTween.h"
#include "toolkit/ui/TweenAnimationWindow.h"
#include "toolkit/ui/WindowButtons.h"
#include "toolkit/ui/WindowsController.h"
#include "toolkit/ui/WindowsControllerInstaller.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace Brassworks::UserInterfaceManager;

// Sets an editor field of a registered component by name.
template <class V>
void Set(Component& c, const char* field, V value) {
  *Registry::Of(c)->FindField(field)->Get<V>(c) = std::move(value);
}

class WindowButtonsTest : public toolkit_test::UiFixture {
 protected:
  RectTransform& Rect(SceneObject& o, Vector2 center, Vector2 size, bool full = false) {
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchors({0, 0}, full ? Vector2(1, 1) : Vector2(0, 0));
    r.SetSizeDelta(full ? Vector2(0, 0) : size);
    r.SetAnchoredPosition(center);
    return r;
  }
  template <class B>
  B& ButtonIn(SceneObject& window, const std::string& name, Vector2 at) {
    SceneObject& o = Make(name, &window.GetTransform());
    Rect(o, at, {300, 120});
    o.AddComponent<Image>();
    o.AddComponent<Button>();
    return o.AddComponent<B>();
  }
  static AssetRef<WindowData> Data(const std::string& id, SceneObject& templateRoot) {
    auto d = std::make_shared<WindowData>();
    d->SetName(id + "Data");
    d->SetId(id);
    d->SetWindowTemplate(Prefab::FromObject(templateRoot));
    return AssetRef<WindowData>(d);
  }

  void SetUp() override {
    // Templates live under an inactive holder: never alive themselves.
    SceneObject& templates = Make("Templates");
    templates.SetActive(false);
    SceneObject& canvasTemplate = Make("MainCanvas", &templates.GetTransform());
    canvasTemplate.AddComponent<RectTransform>();
    canvasTemplate.AddComponent<Canvas>().SetSortingOrder(1);

    SceneObject& game = Make("GameWindow", &templates.GetTransform());
    Rect(game, {0, 0}, {0, 0}, true);
    game.AddComponent<Window>();
    SceneObject& shop = Make("ShopWindow", &templates.GetTransform());
    Rect(shop, {0, 0}, {0, 0}, true);
    shop.AddComponent<Window>();
    gameData = Data("Game", game);
    shopData = Data("Shop", shop);

    auto& open = ButtonIn<OpenWindowButton>(game, "OpenShop", {540, 300});
    Set(open, "window", shopData);
    Set(open, "closeCurrentWindow", true);

    SceneObject& panel = Make("Panel", &shop.GetTransform());
    Rect(panel, {540, -400}, {800, 800});
    auto& slide = panel.AddComponent<Brassworks::Tweens::MoveAnchoredTween>();
    slide.SetValue({540, -400}, true);
    slide.SetValue({540, 960}, false);
    slide.SetDuration(0.25f);
    auto& anim = shop.AddComponent<TweenAnimationWindow>();
    anim.tweens = {&slide};
    ButtonIn<OpenPreviousWindowButton>(panel, "Back", {400, 100});
    Set(ButtonIn<CloseWindowButton>(panel, "Close", {400, 700}), "window", shopData);

    SceneObject& managerObject = Make("Windows");
    auto& manager = managerObject.AddComponent<WindowsController>();
    manager.SetCanvas(Prefab::FromObject(canvasTemplate));
    manager.SetFirstWindowData(gameData);
    manager.SetWindowsData({shopData});
    auto& installer = Make("Installer").AddComponent<WindowsControllerInstaller>();
    installer.needInstantiate = false;
    installer.controller = Prefab::FromObject(managerObject);
    engine->ActiveScene()->Service<Injector>().InstallAndInject();
    ctl = &manager;
  }

  SceneObject& Live(const std::string& id) { return ctl->FindWindow(id)->GetSceneObject(); }
  RectTransform& ShopPanel() {
    return *Live("Shop").GetTransform().Find("Panel")->GetSceneObject().GetComponent<RectTransform>();
  }
  Button& LiveButton(const std::string& id, const std::string& path) {
    return *Live(id).GetTransform().Find(path)->GetSceneObject().GetComponent<Button>();
  }

  AssetRef<WindowData> gameData, shopData;
  WindowsController* ctl = nullptr;
};

TEST_F(WindowButtonsTest, OpenGoBackAndCloseThroughClicks) {
  ASSERT_TRUE(Live("Game").ActiveInHierarchy());
  Click({540, 300});  // open the shop, closing the game window
  EXPECT_FALSE(Live("Game").ActiveSelf());
  EXPECT_TRUE(Live("Shop").ActiveInHierarchy());
  Frames(20);  // the panel slides in
  EXPECT_EQ(ShopPanel().AnchoredPosition(), Vector2(540, 960));

  // Back: the shop plays its closing slide before the game window returns; the button is
  // off meanwhile, so a second click does nothing.
  Click({540, 660});  // Back: the panel's lower-left corner is at (140, 560)
  EXPECT_FALSE(LiveButton("Shop", "Panel/Back").Interactable());
  EXPECT_TRUE(Live("Shop").ActiveSelf());
  Click({540, 660});
  Frames(20);
  EXPECT_FALSE(Live("Shop").ActiveSelf());
  EXPECT_TRUE(Live("Game").ActiveSelf());
  EXPECT_EQ(ShopPanel().AnchoredPosition(), Vector2(540, -400));
  EXPECT_TRUE(LiveButton("Game", "OpenShop").Interactable());  // usable again once reactivated

  Click({540, 300});
  Frames(20);
  EXPECT_TRUE(Live("Shop").ActiveSelf());
  EXPECT_TRUE(LiveButton("Shop", "Panel/Back").Interactable());
  // Close: the shop slides out and goes just below the current window, which is then the
  // (inactive) game window.
  Click({540, 1260});
  Frames(20);
  EXPECT_FALSE(Live("Shop").ActiveSelf());
  ASSERT_EQ(ctl->WindowsList().size(), 2u);
  EXPECT_EQ(ctl->WindowsList()[0]->Data, shopData);
}

}  // namespace
