#pragma once
// Loads the scene named `sceneName` in place of the current one.

#include "toolkit/ui/AbstractButton.h"

#include <string>

class LoadSceneButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(LoadSceneButton);

 public:
  void OnButtonClick() override;

  std::string sceneName;
};
