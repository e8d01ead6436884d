#pragma once
// Fits its panel's layout rectangle into the screen's safe area, once, on creation.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace Brassworks {

class SafeArea : public engine::Component {
 public:
  void SetSafeArea();

 protected:
  void OnCreate() override;

 private:
  engine::Ref<engine::RectTransform> rect;
};

}  // namespace Brassworks
