/*
 * Opens and closes a window by flipping one animator parameter. Closing also starts a routine that
 * waits and then calls back; the wait is the closeAnimTime field, not read from the animator, so
 * it has to be set to suit the closing clip.
 */
#include "toolkit/ui/AnimationWindow.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"

namespace Brassworks::UserInterfaceManager {

void AnimationWindow::OnCreate() {
  anim = GetSceneObject().GetComponent<engine::Animator>();
  if (!anim) anim = &GetSceneObject().AddComponent<engine::Animator>();
}

void AnimationWindow::OpenWindow() { anim->SetBool(animOpenKey, true); }

void AnimationWindow::CloseWindow(std::function<void()> callback) {
  anim->SetBool(animOpenKey, false);
  StartRoutine(CallBackLater(std::move(callback)));
}

// The callback is taken by value so that the routine owns it across the wait, after CloseWindow
// has returned.
engine::Routine AnimationWindow::CallBackLater(std::function<void()> callback) {
  co_await engine::WaitRealSeconds(closeAnimTime);
  if (callback) callback();
}

SALVO_COMPONENT(AnimationWindow) {
  t.Field("animOpenKey", &AnimationWindow::animOpenKey);
  t.Field("closeAnimTime", &AnimationWindow::closeAnimTime);
  t.Operation("OpenWindow", &AnimationWindow::OpenWindow);
}

}  // namespace Brassworks::UserInterfaceManager
