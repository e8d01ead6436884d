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

namespace {
// Bilinear between the samples of `h`, a grid as `t`'s (0 off the grid).
float Sample(const Terrain& t, const std::vector<float>& h, float x, float z) {
  const int count = t.count;
  const float size = t.size;
  const Vector3& centre = t.centre;
  if (count < 2 || h.size() != static_cast<std::size_t>(count) * count) return 0;
  const float step = size / static_cast<float>(count - 1);
  const float fx = (x - centre.x + 0.5f * size) / step, fz = (z - centre.z + 0.5f * size) / step;
  if (fx < 0 || fz < 0 || fx > count - 1 || fz > count - 1) return 0;
  const int ix = std::min(static_cast<int>(fx), count - 2), iz = std::min(static_cast<int>(fz), count - 2);
  const float tx = fx - ix, tz = fz - iz;
  auto at = [&](int i, int j) { return h[static_cast<std::size_t>(j) * count + i]; };
  return (at(ix, iz) * (1 - tx) + at(ix + 1, iz) * tx) * (1 - tz) + (at(ix, iz + 1) * (1 - tx) + at(ix + 1, iz + 1) * tx) * tz;
}
}  // namespace

float Terrain::At(float x, float z) const { return Sample(*this, heights, x, z); }
float Terrain::ShownAt(float x, float z) const { return Sample(*this, shown.empty() ? heights : shown, x, z); }

const std::vector<Surface>& RoadSurfaces() {
  static const std::vector<Surface> s = {{"asphalt", {0.24f, 0.24f, 0.26f, 1}},
                                         {"gravel", {0.62f, 0.58f, 0.52f, 1}},
                                         {"dirt", {0.52f, 0.40f, 0.28f, 1}}};
  return s;
}

const std::vector<Surface>& RiverSurfaces() {
  static const std::vector<Surface> s = {{"water", {0.20f, 0.42f, 0.58f, 1}}, {"ice", {0.78f, 0.88f, 0.95f, 1}}};
  return s;
}

namespace {

// 1 up to `full` metres from the line, 0 from `full + fade` on, smooth between.
float Band(float d, float full, float fade) {
  if (d <= full) return 1;
  if (d >= full + fade) return 0;
  const float u = 1 - (d - full) / fade;
  return u * u * (3 - 2 * u);
}

// The point of the line nearest (x, z) and its distance.
struct Nearest {
  float x, z, distance;
};
Nearest NearestOn(const std::vector<Vector3>& line, float x, float z) {
  Nearest best{line[0].x, line[0].z, 1e30f};
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const float ax = line[k].x, az = line[k].z, dx = line[k + 1].x - ax, dz = line[k + 1].z - az;
    const float len2 = dx * dx + dz * dz;
    const float u = len2 > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    const float px = ax + u * dx, pz = az + u * dz;
    const float d = std::hypot(x - px, z - pz);
    if (d < best.distance) best = {px, pz, d};
  }
  return best;
}

// Points along `line` at most 2 m apart, each with the line's direction there (at a corner, the
// mean of its two sides) and how much wider the strip is there to keep its width round the corner.
struct Along {
  Vector3 at, across;  // across: unit, to the strip's left, stretched at corners
};
std::vector<Along> Walk(const std::vector<Vector3>& line) {
  std::vector<Vector3> dirs;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    Vector3 d = line[k + 1] - line[k];
    d.y = 0;
    const float l = glm::length(d);
    dirs.push_back(l > 1e-4f ? d / l : (dirs.empty() ? Vector3(0, 0, 1) : dirs.back()));
  }
  auto left = [](const Vector3& d) { return Vector3(d.z, 0, -d.x); };
  auto corner = [&](std::size_t k) {  // across at point k
    const Vector3 a = dirs[k == 0 ? 0 : k - 1], b = dirs[std::min(k, dirs.size() - 1)];
    Vector3 m = a + b;
    if (glm::length(m) < 1e-3f) return left(b);
    m = glm::normalize(m);
    const float c = std::max(0.5f, glm::dot(m, b));  // a corner sharper than 120 degrees is not widened further
    return left(m) / c;
  };
  std::vector<Along> out;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const Vector3 a(line[k].x, 0, line[k].z), b(line[k + 1].x, 0, line[k + 1].z);
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / 2.0f)));
    const Vector3 ca = corner(k), straight = left(dirs[k]);
    for (int i = 0; i < n; ++i) out.push_back({a + (b - a) * (static_cast<float>(i) / n), i == 0 ? ca : straight});
  }
  out.push_back({Vector3(line.back().x, 0, line.back().z), corner(line.size() - 1)});
  return out;
}

}  // namespace

void LayStrips(Terrain& t, const std::vector<Strip>& roads, const std::vector<Strip>& rivers) {
  if (t.count < 2) return;
  if (t.shown.empty()) t.shown = t.heights;
  const float step = t.size / static_cast<float>(t.count - 1), half = 0.5f * t.size;
  const float x0 = t.centre.x - half, x1 = t.centre.x + half, z0 = t.centre.z - half, z1 = t.centre.z + half;
  for (const auto* list : {&roads, &rivers})
    for (const Strip& s : *list) {
      if (s.points.size() < 2) throw engine::Error(fmt::format("{}: 'points': a line needs at least two points", s.where));
      for (std::size_t k = 0; k < s.points.size(); ++k) {
        const Vector3& p = s.points[k];
        if (p.x < x0 || p.x > x1 || p.z < z0 || p.z > z1)
          throw engine::Error(fmt::format("{}: 'points'[{}]: [{}, {}] is off the ground (x {} .. {}, z {} .. {})", s.where, k,
                                          p.x, p.z, x0, x1, z0, z1));
      }
    }
  auto each = [&](auto&& f) {
    for (int j = 0; j < t.count; ++j)
      for (int i = 0; i < t.count; ++i) f(static_cast<std::size_t>(j) * t.count + i, x0 + step * i, z0 + step * j);
  };
  // A road: the ground level across the strip (and one cell beyond, so no cell the road's surface
  // lies on is tilted), at the height its line runs at, easing back to the ground over a cell.
  for (const Strip& s : roads) {
    const Terrain before = t;
    const float hw = 0.5f * s.width;
    each([&](std::size_t k, float x, float z) {
      const Nearest n = NearestOn(s.points, x, z);
      const float w = Band(n.distance, hw + step, step);
      if (w <= 0) return;
      const float line = before.At(n.x, n.z), shownLine = before.ShownAt(n.x, n.z);
      t.heights[k] += (line - t.heights[k]) * w;
      t.shown[k] += (shownLine - t.shown[k]) * w;
    });
  }
  // A river: its banks made level as a road's, then what shells meet lowered to the water's
  // surface across the strip and what is drawn cut down to the bed in its middle.
  for (const Strip& s : rivers) {
    const Terrain before = t;
    const float hw = 0.5f * s.width;
    float lowest = 0;
    each([&](std::size_t k, float x, float z) {
      const Nearest n = NearestOn(s.points, x, z);
      const float level = Band(n.distance, hw + 2 * step, step);
      if (level <= 0) return;
      const float line = before.At(n.x, n.z), water = line - kWaterBelowBanks, bed = water - s.depth;
      t.heights[k] += (line - t.heights[k]) * level;
      t.shown[k] += (line - t.shown[k]) * level;
      t.heights[k] += (water - t.heights[k]) * Band(n.distance, hw + 0.5f * step, step);
      t.shown[k] += (bed - t.shown[k]) * Band(n.distance, 0.5f * hw, 0.5f * hw + step);
      lowest = std::min(lowest, t.shown[k]);
    });
    if (lowest < kTerrainLow)
      throw engine::Error(fmt::format("{}: its bed reaches {:.1f} m, below {} m", s.where, lowest, kTerrainLow));
  }
  // The surfaces, laid on the ground as it now is: a road just above what is drawn, water level
  // across at the surface shells meet.
  for (const Strip& s : roads) {
    Terrain::Ribbon r{{}, {}, s.color};
    for (const Along& a : Walk(s.points)) {
      Vector3 l = a.at + a.across * (0.5f * s.width), q = a.at - a.across * (0.5f * s.width);
      l.y = t.ShownAt(l.x, l.z) + 0.08f;
      q.y = t.ShownAt(q.x, q.z) + 0.08f;
      r.left.push_back(l);
      r.right.push_back(q);
    }
    t.roads.push_back(std::move(r));
  }
  for (const Strip& s : rivers) {
    Terrain::Ribbon r{{}, {}, s.color};
    const float hw = 0.5f * s.width + 0.5f * step;
    for (const Along& a : Walk(s.points)) {
      Vector3 l = a.at + a.across * hw, q = a.at - a.across * hw;
      l.y = q.y = t.At(a.at.x, a.at.z);
      r.left.push_back(l);
      r.right.push_back(q);
    }
    t.rivers.push_back(std::move(r));
  }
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
      verts.push_back(V({-0.5f * t.size + step * i, (t.shown.empty() ? t.heights : t.shown)[static_cast<std::size_t>(j) * t.count + i],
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
  // Each road and river: a strip of two triangles per step along it, facing up.
  auto ribbon = [&](const Terrain::Ribbon& r, const std::string& name) {
    Json rv = Json::array(), rt = Json::array();
    const Vector3 shift(t.centre.x, 0, t.centre.z);
    for (std::size_t k = 0; k < r.left.size(); ++k) {
      rv.push_back(V(r.left[k] - shift));
      rv.push_back(V(r.right[k] - shift));
    }
    for (int k = 0; k + 1 < static_cast<int>(r.left.size()); ++k) {
      const int l0 = 2 * k, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
      // Wound as the ground's own triangles, so the strip faces up whichever way its line runs.
      const Vector3 n = glm::cross(r.left[k + 1] - r.left[k], r.right[k] - r.left[k]);
      if (n.y >= 0)
        for (int i : {l0, l1, r0, r0, l1, r1}) rt.push_back(i);
      else
        for (int i : {l0, r0, l1, r0, r1, l1}) rt.push_back(i);
    }
    Json m = Json::object();
    m["name"] = name;
    m["components"] = Json::array(
        {Json{{"type", "CustomMesh"}, {"fields", Json{{"vertices", rv}, {"triangles", rt}}}},
         Json{{"type", "MeshRenderer"},
              {"fields", Json{{"color", Json::array({r.color.r, r.color.g, r.color.b, r.color.a})}, {"castShadows", false}}}}});
    o["children"].push_back(m);
  };
  for (std::size_t k = 0; k < t.roads.size(); ++k) ribbon(t.roads[k], fmt::format("Road {}", k + 1));
  for (std::size_t k = 0; k < t.rivers.size(); ++k) ribbon(t.rivers[k], fmt::format("River {}", k + 1));
  return o;
}

}  // namespace author
