#include "toolkit/ui/PaletteTint.h"

#include "engine/assets/Registry.h"
#include "engine/core/Colored.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Outline.h"
#include "toolkit/services/ComfortSettings.h"

namespace Brassworks::UserInterfaceManager {

SALVO_COMPONENT(PaletteTint) { t.Field("_safe", &PaletteTint::_safe); }

void PaletteTint::OnCreate() {
  if (auto* outline = GetSceneObject().GetComponent<engine::Outline>()) normal_ = outline->GetColor();
  else if (auto* colored = GetSceneObject().GetComponent<engine::Colored>()) normal_ = colored->GetColor();
}

void PaletteTint::OnEnable() {
  Refresh();
  ComfortSettings::OnChanged().Add(this, &PaletteTint::Refresh);
}

void PaletteTint::OnDisable() { ComfortSettings::OnChanged().Remove(this, &PaletteTint::Refresh); }

void PaletteTint::Refresh() {
  const engine::Color c = ComfortSettings::Get(ComfortSetting::ColourBlindPalette) ? _safe : normal_;
  if (auto* outline = GetSceneObject().GetComponent<engine::Outline>()) outline->SetColor(c);
  else if (auto* colored = GetSceneObject().GetComponent<engine::Colored>()) colored->SetColor(c);
}

}  // namespace Brassworks::UserInterfaceManager
