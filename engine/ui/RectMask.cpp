#include "engine/ui/RectMask.h"

#include "engine/assets/Registry.h"

namespace engine {

SALVO_COMPONENT(RectMask) {}

}  // namespace engine
