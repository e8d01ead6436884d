#include "engine/render/Outline.h"

namespace engine {

SALVO_COMPONENT(Outline) {
  t.Field("color", &Outline::color_);
  t.Field("width", &Outline::width_);
}

}  // namespace engine
