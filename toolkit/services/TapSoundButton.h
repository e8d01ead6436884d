#pragma once
// A button that plays the interface tap sound on each click.

#include "engine/inject/Injectable.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/ui/AbstractButton.h"

class TapSoundButton : public Brassworks::UserInterfaceManager::AbstractButton, public engine::Injectable {
 public:
  void Inject(engine::Injector& in) override;
  void OnButtonClick() override { _audioManager->Tap(); }

 private:
  engine::Ref<AudioManager> _audioManager;
};
