#pragma once
// The game's icon (256 × 256, for the desktop entry): a cannon on a hill firing at a burst,
// on a rounded square of sky. Drawn from shapes, the same on every run.

#include "engine/render/Texture.h"

namespace author {
engine::Texture DrawIcon(int size = 256);
}
