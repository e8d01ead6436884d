#include "toolkit/ui/WindowKeyboard.h"

#include "engine/assets/Registry.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowsController.h"

#include <algorithm>

namespace Brassworks::UserInterfaceManager {

SALVO_COMPONENT(WindowKeyboard) {
  t.Field("_skipWindow", &WindowKeyboard::_skipWindow);
  t.Field("_frameColor", &WindowKeyboard::_frameColor);
}

namespace {

Window* OpenWindow(const engine::SceneObject& o, const std::string& skip) {
  auto* windows = o.GetComponent<WindowsController>();
  Window* w = windows ? windows->CurrentWindow() : nullptr;
  if (!w || !w->GetSceneObject().ActiveInHierarchy()) return nullptr;
  if (w->Data && w->Data->Id() == skip) return nullptr;
  return w;
}

}  // namespace

std::vector<engine::Button*> WindowKeyboard::Buttons() const {
  std::vector<engine::Button*> out;
  if (Window* w = OpenWindow(GetSceneObject(), _skipWindow))
    for (engine::Button* b : w->GetSceneObject().GetComponentsInChildren<engine::Button>(false))
      if (b->IsInteractable()) out.push_back(b);
  return out;
}

void WindowKeyboard::Next() {
  const auto buttons = Buttons();
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), focused_.Get());
  Show(it == buttons.end() || it + 1 == buttons.end() ? buttons.front() : *(it + 1));
}

void WindowKeyboard::Previous() {
  const auto buttons = Buttons();
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), focused_.Get());
  Show(it == buttons.end() || it == buttons.begin() ? buttons.back() : *(it - 1));
}

void WindowKeyboard::Activate() {
  const auto buttons = Buttons();
  if (buttons.empty()) return;
  engine::Button* target = std::find(buttons.begin(), buttons.end(), focused_.Get()) != buttons.end()
                               ? focused_.Get()
                               : buttons.front();
  target->onClick.Invoke();
}

void WindowKeyboard::Show(engine::Button* button) {
  focused_ = button;
  // A button of a scrolling list is brought into view.
  if (auto* list = button->GetSceneObject().GetComponentInParent<engine::ScrollView>())
    if (auto* rect = button->GetComponent<engine::RectTransform>()) list->Reveal(*rect);
  if (!frame_) {
    // Four bars on a stretched holder, 6 units outside the button's edges.
    engine::SceneObject& holder = GetScene()->CreateObject("Keyboard Focus");
    auto& rt = holder.AddComponent<engine::RectTransform>();
    (void)rt;
    const engine::Vector2 mins[4] = {{0, 0}, {0, 1}, {0, 0}, {1, 0}}, maxs[4] = {{1, 0}, {1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject& bar = GetScene()->CreateObject("Bar", &holder.GetTransform());
      auto& r = bar.AddComponent<engine::RectTransform>();
      r.SetAnchorMin(mins[i]);
      r.SetAnchorMax(maxs[i]);
      r.SetPivot({0.5f, 0.5f});
      r.SetAnchoredPosition({0, 0});
      r.SetSizeDelta(i < 2 ? engine::Vector2(0, 8) : engine::Vector2(8, 0));
      auto& img = bar.AddComponent<engine::Image>();
      img.SetColor(_frameColor);
      img.SetRaycastTarget(false);
    }
    frame_ = &holder;
  }
  engine::SceneObject& holder = *frame_;
  holder.GetTransform().SetParent(&button->GetTransform(), false);
  auto* rt = holder.GetComponent<engine::RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({0, 0});
  rt->SetSizeDelta({12, 12});
  holder.GetTransform().SetLocalScale(engine::Vector3(1.0f));
  holder.SetActive(true);
}

void WindowKeyboard::OnFrame() {
  Window* w = OpenWindow(GetSceneObject(), _skipWindow);
  if (w != focusWindow_.Get()) {
    // Another window: the focus starts afresh.
    focusWindow_ = w;
    focused_ = nullptr;
    if (frame_) frame_->SetActive(false);
  }
  if (!w) return;
  if (engine::Input::GetKeyDown(engine::Key::Tab)) {
    if (engine::Input::GetKey(engine::Key::Shift)) Previous();
    else Next();
  }
  if (engine::Input::GetKeyDown(engine::Key::Return)) Activate();
  // Space presses the focused button, as it does in a desktop's dialogs; with no focus it does nothing.
  else if (engine::Input::GetKeyDown(engine::Key::Space) && focused_) {
    const auto buttons = Buttons();
    if (std::find(buttons.begin(), buttons.end(), focused_.Get()) != buttons.end()) focused_->onClick.Invoke();
  }
}

}  // namespace Brassworks::UserInterfaceManager
