/*
 * Keeps one process-wide table of 32 layer names that the lookups read in either direction and
 * SetLayerName changes.
 */
#include "engine/physics/Layers.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[2] = "Ignore Raycast";
    return n;
  }();
  return names;
}
}  // namespace

// The reference points into the shared table, so a later SetLayerName on that layer changes what
// it reads.
const std::string& LayerMask::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < 32 ? Names()[static_cast<std::size_t>(layer)] : empty;
}

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so "" would otherwise match layer 1.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (Names()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
  if (layer < 0 || layer > 31) throw Error(fmt::format("Layer {} is outside 0..31", layer));
  Names()[static_cast<std::size_t>(layer)] = name;
}

}  // namespace engine
