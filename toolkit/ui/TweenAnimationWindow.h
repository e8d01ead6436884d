#pragma once
// A window animation made of tween components: forward when the window opens, in reverse
// when it closes; closing finishes once every tween has completed (checked once per frame).

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "toolkit/ui/AbstractTween.h"
#include "toolkit/ui/IWindowAnimation.h"

#include <functional>
#include <vector>

namespace Brassworks::UserInterfaceManager {

class TweenAnimationWindow : public engine::Component, public IWindowAnimation {
  SALVO_REFLECT(TweenAnimationWindow);

 public:
  void OpenWindow() override;
  void CloseWindow(std::function<void()> callback) override;

  bool animOpen = true;
  bool animClose = true;
  std::vector<engine::Ref<Brassworks::Tweens::AbstractTween>> tweens;

 protected:
  void OnEnable() override { OpenWindow(); }

 private:
  engine::Routine WaitForClose(std::function<void()> callback);
  bool AllCompleted() const;
};

}  // namespace Brassworks::UserInterfaceManager
