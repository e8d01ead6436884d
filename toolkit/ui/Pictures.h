#pragma once
// Pictures named in scene files by their path under the content folder ("pictures/on.png"),
// loaded once and shared by every component that shows them.

#include "engine/render/Sprite.h"

#include <string>

namespace engine {
class Component;
}

namespace Brassworks {

class Pictures {
 public:
  // The whole picture as a sprite; an empty sprite for an empty path. A picture that does not
  // load is reported in the log (naming `user`) and gives an empty sprite.
  static engine::Sprite Load(const std::string& file, const engine::Component& user);
};

}  // namespace Brassworks
