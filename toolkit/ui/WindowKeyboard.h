#pragma once
// Keyboard reach in the windows of its WindowsController (next to it): Tab moves a focus frame
// to the next button of the open window and Shift+Tab to the one before (the list wraps round
// both ways; the first Shift+Tab goes to the last button), Return clicks the focused button, or
// the window's first one when none has the focus yet, and Space clicks the focused button (only
// that one). A focused button in a scrolling list is
// brought into view. The game
// window is left to the game's own keys. The frame is four thin bars laid round the button.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"

#include <vector>

namespace Brassworks::UserInterfaceManager {

class Window;

class WindowKeyboard : public engine::Component {
  SALVO_REFLECT(WindowKeyboard);

 public:
  // The button with the focus (null when none).
  engine::Button* Focused() const { return focused_.Get(); }
  // The open window's buttons that a press would reach now, in hierarchy order.
  std::vector<engine::Button*> Buttons() const;
  void Next();
  void Previous();
  void Activate();

 protected:
  void OnFrame() override;

 private:
  void Show(engine::Button* button);

  std::string _skipWindow = "Game";
  engine::Color _frameColor{1.0f, 1.0f, 1.0f, 1.0f};

  engine::Ref<engine::Button> focused_;
  engine::Ref<Window> focusWindow_;
  engine::Ref<engine::SceneObject> frame_;
};

}  // namespace Brassworks::UserInterfaceManager
