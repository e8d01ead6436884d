/*
 * Requests the target frame rate once, on the first frame; in the editor the early return leaves
 * the rate untouched unless the flag is set.
 */
#include "toolkit/services/FPSLocker.h"

#include "engine/assets/Application.h"
#include "engine/assets/Registry.h"

namespace Brassworks::Utilities {

void FPSLocker::OnFirstFrame() {
  if (engine::Application::IsEditor() && !_enableInEditor) return;
  engine::Application::SetTargetFrameRate(_targetFPS);
}

SALVO_COMPONENT(FPSLocker) {
  t.Field("_targetFPS", &FPSLocker::_targetFPS);
  t.Field("_enableInEditor", &FPSLocker::_enableInEditor);
}

}  // namespace Brassworks::Utilities
