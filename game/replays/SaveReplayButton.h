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
  // What the label says: before a save, after it, and after a save that failed (the button
  // stays for another try; the log has the reason). Each fits the button, at the larger text too.
  static constexpr const char* kSaveText = "Save replay";
  static constexpr const char* kSavedText = "Replay saved";
  static constexpr const char* kFailedText = "Could not save";

  void OnButtonClick() override;

 protected:
  void OnEnable() override;

 private:
  engine::Ref<engine::Text> _label;
};
