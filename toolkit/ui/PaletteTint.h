#pragma once
// Gives its object's outline or graphic `_safe` colour while the colour-blind palette is on,
// and the colour it was made with otherwise, following every change of the setting.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Brassworks::UserInterfaceManager {

class PaletteTint : public engine::Component {
  SALVO_REFLECT(PaletteTint);

 public:
  void SetSafe(const engine::Color& c) { _safe = c; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();

  engine::Color _safe{0.05f, 0.15f, 0.6f, 1.0f};
  engine::Color normal_{1, 1, 1, 1};
};

}  // namespace Brassworks::UserInterfaceManager
