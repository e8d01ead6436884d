#pragma once
// The win window's "Save replay": writes the level's won run (LastLevelRun) into the replays
// folder once, then says it was saved; a run that cannot be written is said on the label and
// in the log, and nothing else changes.

#include "engine/assets/Reflect.h"
#include "engine/ui/Text.h"
#include "toolkit/ui/AbstractButton.h"

class SaveReplayButton : public Brassworks::UserInterfaceManager::AbstractButton {
  SALVO_REFLECT(SaveReplayButton);

 public:
  void OnButtonClick() override;

 protected:
  void OnEnable() override;

 private:
  engine::Ref<engine::Text> _label;
};
