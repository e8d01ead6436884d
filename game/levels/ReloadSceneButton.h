#pragma once
// Loads the active scene again: the level starts over, recounts its targets and reports its
// start again.

#include "toolkit/ui/AbstractButton.h"

class ReloadSceneButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(ReloadSceneButton);

 public:
  void OnButtonClick() override;
};
