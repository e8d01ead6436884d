#pragma once
// Shows what lies under it only inside its own rectangle (the viewport of a scrolling list): the
// interface elements below it are cut to the rectangle where they are drawn, and take no presses
// outside it. Masks inside masks cut to what both show.

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
