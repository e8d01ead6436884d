#pragma once
// Caps the frame rate: on the first frame it asks the application for _targetFPS frames per
// second, except inside the editor unless _enableInEditor.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"

namespace Brassworks::Utilities {

class FPSLocker : public engine::Component {
  SALVO_REFLECT(FPSLocker);

 protected:
  void OnFirstFrame() override;

 private:
  int _targetFPS = 60;
  bool _enableInEditor = false;
};

}  // namespace Brassworks::Utilities
