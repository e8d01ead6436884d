#pragma once
// Base of the text readouts: holds the text label of its own scene object.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Brassworks::UserInterfaceManager {

class AbstractText : public engine::Component {
 protected:
  void OnCreate() override;

  engine::Ref<engine::Text> text;
};

}  // namespace Brassworks::UserInterfaceManager
