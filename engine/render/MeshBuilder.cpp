#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

void MeshShape::Append(const MeshShape& other, const glm::mat4& m) {
  // Taken before any vertex is added, so it is the offset for the other shape's indices: with 8
  // vertices present, its triangle 0, 4, 6 becomes 8, 12, 14, or 8, 14, 12 when mirrored.
  const int base = static_cast<int>(vertices.size());
  for (const Vector3& v : other.vertices) vertices.push_back(Vector3(m * glm::vec4(v, 1.0f)));
  // A mirroring transform turns the triangles inside out: turn them back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  for (std::size_t i = 0; i + 2 < other.triangles.size(); i += 3) {
    triangles.push_back(base + other.triangles[i]);
    triangles.push_back(base + other.triangles[i + (mirrored ? 2 : 1)]);
    triangles.push_back(base + other.triangles[i + (mirrored ? 1 : 2)]);
  }
}

namespace MeshBuilder {

MeshShape Box(const Vector3& size) {
  MeshShape s;
  const Vector3 h = size * 0.5f;
  // The bits of i choose the sign on each axis: 1 for x, 2 for y, 4 for z. Corner 5 is thus at +x,
  // -y, +z, and the quads below list the faces -x, +x, -y, +y, -z, +z.
  for (int i = 0; i < 8; ++i) s.vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& q : quads) s.triangles.insert(s.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  return s;
}

MeshShape Lathe(const std::vector<Vector2>& profile, int segments) {
  MeshShape s;
  const int n = static_cast<int>(profile.size());
  if (n < 2 || segments < 3) return s;
  for (const Vector2& p : profile)
    for (int k = 0; k < segments; ++k) {
      const float a = 2 * Pi * static_cast<float>(k) / static_cast<float>(segments);
      s.vertices.push_back({p.x * std::cos(a), p.y, -p.x * std::sin(a)});
    }
  auto at = [&](int ring, int k) { return ring * segments + (k % segments); };
  for (int r = 0; r + 1 < n; ++r)
    for (int k = 0; k < segments; ++k) {
      const int a = at(r, k), b = at(r, k + 1), c = at(r + 1, k + 1), d = at(r + 1, k);
      if (profile[r].x > 0) s.triangles.insert(s.triangles.end(), {a, b, c});
      if (profile[r + 1].x > 0) s.triangles.insert(s.triangles.end(), {a, c, d});
    }
  // Flat caps on open ends.
  auto cap = [&](int ring, bool top) {
    if (profile[ring].x <= 0) return;
    const int centre = static_cast<int>(s.vertices.size());
    s.vertices.push_back({0, profile[ring].y, 0});
    for (int k = 0; k < segments; ++k) {
      const int a = at(ring, k), b = at(ring, k + 1);
      if (top) s.triangles.insert(s.triangles.end(), {centre, a, b});
      else s.triangles.insert(s.triangles.end(), {centre, b, a});
    }
  };
  cap(0, false);
  cap(n - 1, true);
  return s;
}

MeshShape Torus(float radius, float tube, int segments, int sides) {
  MeshShape s;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 dir(std::cos(a), 0, -std::sin(a));
    for (int j = 0; j < sides; ++j) {
      const float b = 2 * Pi * static_cast<float>(j) / static_cast<float>(sides);
      s.vertices.push_back(dir * (radius + tube * std::cos(b)) + Vector3(0, tube * std::sin(b), 0));
    }
  }
  auto at = [&](int i, int j) { return (i % segments) * sides + (j % sides); };
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < sides; ++j) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      s.triangles.insert(s.triangles.end(), {a, b, c, a, c, d});
    }
  return s;
}

MeshShape Extrude(const std::vector<Vector2>& outline, float depth) {
  MeshShape s;
  const int n = static_cast<int>(outline.size());
  if (n < 3) return s;
  const float h = depth * 0.5f;
  for (const Vector2& p : outline) s.vertices.push_back({p.x, p.y, h});
  for (const Vector2& p : outline) s.vertices.push_back({p.x, p.y, -h});
  // Fans from corner 0, which is why the outline must be convex. A square gives 0, 1, 2 and 0, 2,
  // 3 in front, and 4, 6, 5 and 4, 7, 6 behind, reversed to face -z.
  for (int k = 1; k + 1 < n; ++k) {
    s.triangles.insert(s.triangles.end(), {0, k, k + 1});              // front (+z)
    s.triangles.insert(s.triangles.end(), {n, n + k + 1, n + k});      // back (-z)
  }
  for (int k = 0; k < n; ++k) {
    const int a = k, b = (k + 1) % n;
    s.triangles.insert(s.triangles.end(), {a, n + a, n + b, a, n + b, b});
  }
  return s;
}

MeshShape Rock(std::uint32_t seed, float radius, float roughness, int detail) {
  // An icosahedron, each triangle split in four `detail` times, corners on the sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<int> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                        3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
  for (Vector3& p : v) p = glm::normalize(p);
  for (int d = 0; d < detail; ++d) {
    std::map<std::pair<int, int>, int> mid;
    auto middle = [&](int a, int b) {
      // The ordered pair makes both triangles on an edge find the same midpoint. With separate
      // copies, the random displacement below would tear the surface open. One round takes 12
      // vertices and 20 triangles to 42 and 80.
      const auto key = std::minmax(a, b);
      if (auto it = mid.find(key); it != mid.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      return mid[key] = static_cast<int>(v.size()) - 1;
    };
    std::vector<int> g;
    for (std::size_t i = 0; i < f.size(); i += 3) {
      const int a = f[i], b = f[i + 1], c = f[i + 2];
      const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      g.insert(g.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(g);
  }
  // Unsigned overflow wraps, so the result is well defined. The added constant gives seed 0 a
  // non-zero start; from 0 the xors would yield only zeros.
  std::uint32_t s = seed * 2654435761u + 12345u;
  auto next = [&]() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return static_cast<float>(s % 10000u) / 10000.0f;
  };
  MeshShape out;
  for (const Vector3& p : v) {
    // Draws one number per vertex in list order, so changing the subdivision order changes the
    // rock for a given seed. With roughness 0.2, a draw of 0.75 gives a factor of 1.1. The height
    // is then scaled to three quarters.
    const float k = 1.0f + roughness * (next() * 2.0f - 1.0f);
    out.vertices.push_back(p * radius * k * Vector3(1.0f, 0.75f, 1.0f));
  }
  out.triangles = std::move(f);
  return out;
}

}  // namespace MeshBuilder
}  // namespace engine
