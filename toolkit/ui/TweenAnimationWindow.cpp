/*
 * Executes its tweens with true on opening and with false on closing, then polls them in a routine
 * before handing control back to the closer. Each direction has its own flag and is skipped when
 * that flag is off.
 */
#include "engine/assets/Registry.h"
#include "toolkit/ui/TweenAnimationWindow.h"

namespace Brassworks::UserInterfaceManager {

void TweenAnimationWindow::OpenWindow() {
  if (!animOpen) return;
  for (const auto& t : tweens) t->Execute(true);
}

void TweenAnimationWindow::CloseWindow(std::function<void()> callback) {
  if (!animClose) {
    // Runs inside the call, so the caller must be ready for its callback before CloseWindow
    // returns.
    if (callback) callback();
    return;
  }
  for (const auto& t : tweens) t->Execute(false);
  StartRoutine(WaitForClose(std::move(callback)));
}

bool TweenAnimationWindow::AllCompleted() const {
  for (const auto& t : tweens)
    if (!t->IsCompleted()) return false;
  return true;
}

engine::Routine TweenAnimationWindow::WaitForClose(std::function<void()> callback) {
  // Clearing animClose during the wait also ends it, and the callback still runs. An empty tween
  // list counts as completed.
  co_await engine::WaitUntil([this] { return AllCompleted() || !animClose; });
  if (callback) callback();
}

SALVO_COMPONENT(TweenAnimationWindow) {
  t.Field("animOpen", &TweenAnimationWindow::animOpen);
  t.Field("animClose", &TweenAnimationWindow::animClose);
  t.Field("tweens", &TweenAnimationWindow::tweens).EntriesRequired();
  t.Operation("OpenWindow", &TweenAnimationWindow::OpenWindow);
}

}  // namespace Brassworks::UserInterfaceManager
