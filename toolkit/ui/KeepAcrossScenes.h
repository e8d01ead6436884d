#pragma once
// Keeps its scene object (a root) alive when other scenes are loaded.

#include "engine/core/Component.h"

namespace Brassworks::Utilities {

class KeepAcrossScenes : public engine::Component {
 protected:
  void OnCreate() override;
};

}  // namespace Brassworks::Utilities
