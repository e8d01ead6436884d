/*
 * Names the fields of a fracture piece for reflection; the component only stores these values and
 * computes nothing from them.
 */
#include "engine/assets/Registry.h"
#include "engine/physics/FractureChunk.h"

namespace engine {

SALVO_COMPONENT(FractureChunk) {
  t.Field("cellIndex", &FractureChunk::cellIndex_);
  t.Field("seed", &FractureChunk::seed_);
  t.Field("hullPoints", &FractureChunk::hullPoints_);
  t.Field("planes", &FractureChunk::planes_);
  t.Field("volume", &FractureChunk::volume_);
  t.Field("mass", &FractureChunk::mass_);
}

}  // namespace engine
