#pragma once
// An image: its rectangle filled with its colour, or with a sprite tinted by its colour.

#include "engine/assets/Registry.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  SALVO_REFLECT(Image);

  Image() = default;
  Image(const Image&) = default;

  void Populate(UiDrawList& list) override;
};

}  // namespace engine
