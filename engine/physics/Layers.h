#pragma once
// Physics layers 0..31 (the layer of a scene object) and masks of them.

#include <cstdint>
#include <string>

namespace engine {

class LayerMask {
 public:
  static constexpr int Default = 0;
  static constexpr int IgnoreRaycast = 2;
  static constexpr std::uint32_t Everything = 0xFFFFFFFFu;
  // The layers that ray casts and overlaps search unless told otherwise: all but "Ignore Raycast".
  static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);

  static constexpr std::uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
  // Names: layer 0 is "Default", layer 2 "Ignore Raycast"; others are empty until named.
  static const std::string& LayerToName(int layer);
  // -1 for a name no layer carries.
  static int NameToLayer(const std::string& name);
  static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
