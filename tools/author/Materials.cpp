#include "tools/author/Materials.h"

namespace author {

const std::vector<Material>& Materials() {
  static const std::vector<Material> all = {
      // Light, long splinters along the beam or plank, hollow knocks.
      {"wood", 16, 1.4f, 3.5f, {0.58f, 0.4f, 0.24f, 1}, 1.2f, "WoodSound"},
      // Heavy, blocky, the dull rumble of rubble.
      {"stone", 22, 0.7f, 1, {0.66f, 0.65f, 0.62f, 1}, 0.05f, ""},
      // Heavy, smaller flat blocks along the wall.
      {"brick", 20, 1.6f, 1.8f, {0.72f, 0.36f, 0.27f, 1}, 0.05f, ""},
      // Many small pieces that the air soon stops; a tinkle.
      {"glass", 30, 8, 1, {0.72f, 0.86f, 0.93f, 1}, 10, "GlassSound"},
      // Thin sheets in a few large pieces; a clang.
      {"metal", 60, 0.3f, 1, {0.52f, 0.56f, 0.6f, 1}, 0.6f, "MetalSound"},
  };
  return all;
}

const Material* FindMaterial(const std::string& name) {
  for (const Material& m : Materials())
    if (m.name == name) return &m;
  return nullptr;
}

std::string MaterialNames() {
  std::string out;
  for (const Material& m : Materials()) out += (out.empty() ? "" : ", ") + m.name;
  return out;
}

}  // namespace author
