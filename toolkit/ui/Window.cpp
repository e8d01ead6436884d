/*
 * Finds the window's animation once, at creation, and lets it decide when a close has finished.
 */
#include "toolkit/ui/Window.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"

namespace Brassworks::UserInterfaceManager {

void Window::OnCreate() {
  for (const auto& c : GetSceneObject().Components())
    if (dynamic_cast<IWindowAnimation*>(c.get())) {
      anim = c.get();
      break;
    }
}

// The reference is held as a plain Component, so it is cast back on each call; an empty one gives
// null, which CloseWindow takes as no animation.
IWindowAnimation* Window::Animation() const { return dynamic_cast<IWindowAnimation*>(anim.Get()); }

void Window::CloseWindow(std::function<void()> callback) {
  if (IWindowAnimation* a = Animation()) {
    a->CloseWindow(std::move(callback));
    return;
  }
  if (callback) callback();
}

SALVO_COMPONENT(Window) {}

}  // namespace Brassworks::UserInterfaceManager
