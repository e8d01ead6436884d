#pragma once
// The root component of every window. It finds the window animation beside it (the first
// component of its object that implements IWindowAnimation) and plays it on closing.

#include "engine/assets/Asset.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "toolkit/ui/IWindowAnimation.h"
#include "toolkit/ui/WindowData.h"

#include <functional>

namespace Brassworks::UserInterfaceManager {

class Window : public engine::Component {
  SALVO_REFLECT(Window);

 public:
  // The asset the window was made from; set by the manager.
  engine::AssetRef<WindowData> Data;

  // Plays the closing animation, then calls the callback; without an animation the callback
  // runs at once, within the call.
  void CloseWindow(std::function<void()> callback);
  IWindowAnimation* Animation() const;

 protected:
  void OnCreate() override;

 private:
  engine::Ref<engine::Component> anim;
};

}  // namespace Brassworks::UserInterfaceManager
