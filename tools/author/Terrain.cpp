#include "tools/author/Terrain.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace author {

using engine::Json;
using engine::Vector3;

namespace {
constexpr float kCell = 4.0f;  // metres between samples, at most kMaxCount a side
constexpr int kMaxCount = 101;
Json V(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

float Terrain::At(float x, float z) const {
  if (count < 2) return 0;
  const float step = size / static_cast<float>(count - 1);
  const float fx = (x - centre.x + 0.5f * size) / step, fz = (z - centre.z + 0.5f * size) / step;
  if (fx < 0 || fz < 0 || fx > count - 1 || fz > count - 1) return 0;
  const int ix = std::min(static_cast<int>(fx), count - 2), iz = std::min(static_cast<int>(fz), count - 2);
  const float tx = fx - ix, tz = fz - iz;
  auto h = [&](int i, int j) { return heights[static_cast<std::size_t>(j) * count + i]; };
  return (h(ix, iz) * (1 - tx) + h(ix + 1, iz) * tx) * (1 - tz) + (h(ix, iz + 1) * (1 - tx) + h(ix + 1, iz + 1) * tx) * tz;
}

Terrain MakeTerrain(const std::vector<Relief>& relief, float size, const Vector3& centre, const std::string& where) {
  Terrain t;
  t.size = size;
  t.centre = centre;
  t.count = std::clamp(static_cast<int>(std::ceil(size / kCell)) + 1, 2, kMaxCount);
  t.heights.assign(static_cast<std::size_t>(t.count) * t.count, 0.0f);
  const float step = size / static_cast<float>(t.count - 1);
  float lo = 0, hi = 0;
  for (int j = 0; j < t.count; ++j)
    for (int i = 0; i < t.count; ++i) {
      const float x = centre.x - 0.5f * size + step * i, z = centre.z - 0.5f * size + step * j;
      float h = 0;
      for (const Relief& r : relief) {
        // Into the relief's own frame: u along its yaw (the ridge's length), v across.
        const float a = glm::radians(r.yaw), dx = x - r.position.x, dz = z - r.position.z;
        const float u = dx * std::sin(a) + dz * std::cos(a), v = dx * std::cos(a) - dz * std::sin(a);
        const float along = std::max(0.0f, std::abs(u) - 0.5f * r.length);
        const float d2 = (along * along + v * v) / (r.radius * r.radius);
        h += r.height * std::exp(-2.0f * d2);
      }
      t.heights[static_cast<std::size_t>(j) * t.count + i] = h;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  if (lo < kTerrainLow || hi > kTerrainHigh)
    throw engine::Error(fmt::format("{}: the ground reaches {:.1f} .. {:.1f} m, outside {} .. {} m", where, lo, hi,
                                    kTerrainLow, kTerrainHigh));
  return t;
}

Json TerrainObject(const Terrain& t, const Vector3& color, long long id) {
  Json o = Json::object();
  o["id"] = id;
  o["name"] = "Ground";
  o["transform"] = Json{{"position", V({t.centre.x, 0, t.centre.z})}};
  o["components"] = Json::array({Json{{"type", "HeightfieldCollider"},
                                      {"fields", Json{{"size", t.size}, {"count", t.count}, {"heights", t.heights}}}}});
  // The mesh: the grid's corners and two triangles a cell, facing up.
  Json verts = Json::array(), tris = Json::array();
  const float step = t.size / static_cast<float>(t.count - 1);
  for (int j = 0; j < t.count; ++j)
    for (int i = 0; i < t.count; ++i)
      verts.push_back(V({-0.5f * t.size + step * i, t.heights[static_cast<std::size_t>(j) * t.count + i],
                         -0.5f * t.size + step * j}));
  for (int j = 0; j + 1 < t.count; ++j)
    for (int i = 0; i + 1 < t.count; ++i) {
      const int a = j * t.count + i, b = a + 1, c = a + t.count, d = c + 1;
      for (int k : {a, c, b, b, c, d}) tris.push_back(k);
    }
  Json look = Json::object();
  look["name"] = "Surface";
  look["components"] = Json::array(
      {Json{{"type", "CustomMesh"}, {"fields", Json{{"vertices", verts}, {"triangles", tris}}}},
       Json{{"type", "MeshRenderer"}, {"fields", Json{{"color", Json::array({color.x, color.y, color.z, 1})}, {"castShadows", false}}}}});
  o["children"] = Json::array({look});
  return o;
}

}  // namespace author
