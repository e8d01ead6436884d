#pragma once
// Ready-made buttons of the window manager. Each makes its button interactable again whenever
// it is enabled, so a button that disabled itself on click works again the next time its
// window is activated.

#include "engine/assets/Asset.h"
#include "engine/inject/Injectable.h"
#include "toolkit/ui/AbstractButton.h"
#include "toolkit/ui/WindowData.h"
#include "toolkit/ui/WindowsController.h"

namespace Brassworks::UserInterfaceManager {

class WindowButton : public AbstractButton, public engine::Injectable {
 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnEnable() override;

  engine::Ref<WindowsController> controller;
};

// Opens `window`; with closeCurrentWindow it closes the current one and makes itself
// non-interactable until its window is activated again (no double opening).
class OpenWindowButton : public WindowButton {
  SALVO_REFLECT(OpenWindowButton);

 public:
  void OnButtonClick() override;

 private:
  engine::AssetRef<WindowData> window;
  bool closeCurrentWindow = false;
};

// Goes back to the previous window, making itself non-interactable until activated again.
class OpenPreviousWindowButton : public WindowButton {
 public:
  void OnButtonClick() override;
};

// Closes `window`; it stays interactable.
class CloseWindowButton : public WindowButton {
  SALVO_REFLECT(CloseWindowButton);

 public:
  void OnButtonClick() override;

 private:
  engine::AssetRef<WindowData> window;
};

}  // namespace Brassworks::UserInterfaceManager
