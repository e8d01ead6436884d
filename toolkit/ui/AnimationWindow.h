#pragma once
// A window animation on the engine's animator beside it: a boolean parameter (animOpenKey) is
// true while the window is open; closing sets it false and calls back closeAnimTime seconds of
// real time later.

#include "engine/anim/Animator.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "toolkit/ui/IWindowAnimation.h"

#include <string>

namespace Brassworks::UserInterfaceManager {

class AnimationWindow : public engine::Component, public IWindowAnimation {
  SALVO_REFLECT(AnimationWindow);

 public:
  void OpenWindow() override;
  void CloseWindow(std::function<void()> callback) override;

  std::string animOpenKey = "IsOpen";
  float closeAnimTime = 0;

 protected:
  void OnCreate() override;
  void OnEnable() override { OpenWindow(); }

 private:
  engine::Routine CallBackLater(std::function<void()> callback);

  engine::Ref<engine::Animator> anim;
};

}  // namespace Brassworks::UserInterfaceManager
