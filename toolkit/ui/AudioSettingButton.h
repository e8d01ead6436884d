#pragma once
// The sound switch: shows Settings.SoundsOn of the save record and flips it through the
// scene's AudioManager, which also sets the master volume.

#include "engine/inject/Injectable.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/ui/SettingButton.h"

namespace Brassworks::UserInterfaceManager {

class AudioSettingButton : public SettingButton, public engine::Injectable {
 public:
  void Inject(engine::Injector& in) override;

 protected:
  bool _isOn() const override;
  void Set_isOn(bool value) override;

 private:
  engine::Ref<AudioManager> _audioManager;
};

}  // namespace Brassworks::UserInterfaceManager
