#include "engine/render/Mesh.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <iterator>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextMeshId{1};

// Builds triangles whose corner order turns counter-clockwise about the outward normal.
struct Builder {
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    v.push_back({p, n, uv});
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // Compares the geometric normal with the sum of the corner normals and swaps two corners when
  // they disagree. Callers may thus pass corners in either order, but must add vertices with
  // outward normals first.
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 n = v[a].normal + v[b].normal + v[c].normal;
    const Vector3 x = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(x, n) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  // The corners must follow one another round the edge, because the quad is split along the
  // diagonal from a to c.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

std::shared_ptr<const Mesh> MakeBox() {
  Builder b;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each face gets four vertices of its own, 24 in all, since a corner shared between faces could
  // hold only one normal.
  for (const Vector3& n : normals) {
    // Two axes spanning the face.
    const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    // u must not be parallel to n, or this cross product would be zero; hence the x axis for the
    // top and bottom faces.
    const Vector3 w = glm::cross(n, u);
    const Vector3 c = n * 0.5f;
    const auto p0 = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
    const auto p1 = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
    const auto p2 = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
    const auto p3 = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
    b.Quad(p0, p1, p2, p3);
  }
  return std::make_shared<Mesh>("Box", std::move(b.v), std::move(b.idx));
}

// A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
struct Ring {
  float radius, y;
  Vector2 normal;  // (radial, y)
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
  const std::uint32_t base = static_cast<std::uint32_t>(b.v.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * Pi * float(s) / float(segments);
      const float cx = std::cos(a), sz = std::sin(a);
      const Ring& g = rings[r];
      b.Add({g.radius * cx, g.y, g.radius * sz}, math::Normalized({g.normal.x * cx, g.normal.y, g.normal.x * sz}),
            {float(s) / float(segments), float(r) / float(rings.size() - 1)});
    }
  }
  const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t c = a + stride;
      // Skip triangles that collapse at a pole.
      if (rings[r].radius > 1e-6f) b.Tri(a, a + 1, c + 1);
      if (rings[r + 1].radius > 1e-6f) b.Tri(a, c + 1, c);
    }
  }
}

void Cap(Builder& b, float y, float radius, float ny, int segments) {
  const Vector3 n(0, ny, 0);
  const auto c = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  std::uint32_t prev = 0;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * Pi * float(s) / float(segments);
    const auto i = b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n,
                         {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    if (s > 0) b.Tri(c, prev, i);
    prev = i;
  }
}

// The round primitives at three levels of detail: segments round the axis and rings per
// half-turn of latitude. A circle of radius r drawn with n segments strays r (1 - cos(pi / n))
// from the true outline: at 16 segments that is half a pixel for a shape 48 pixels across, at
// 10 segments for one 20 pixels across.
struct Tessellation {
  int segments, rings;
  float belowPixels;
};
// Finest first, the order Coarser() promises. The pixel limit of the first entry is not read.
// MakeCapsule halves the ring count, so an odd count would lose a ring.
constexpr Tessellation kDetails[] = {{24, 16, 0}, {16, 10, 48}, {10, 6, 20}};

std::shared_ptr<Mesh> MakeSphere(const Tessellation& d) {
  Builder b;
  std::vector<Ring> rings;
  const int stacks = d.rings;
  for (int i = 0; i <= stacks; ++i) {
    const float t = -Pi / 2 + Pi * float(i) / float(stacks);
    rings.push_back({0.5f * std::cos(t), 0.5f * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  Revolve(b, rings, d.segments);
  return std::make_shared<Mesh>("Sphere", std::move(b.v), std::move(b.idx));
}

std::shared_ptr<Mesh> MakeCylinder(const Tessellation& d) {
  Builder b;
  Revolve(b, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, d.segments);
  Cap(b, 1, 0.5f, 1, d.segments);
  Cap(b, -1, 0.5f, -1, d.segments);
  return std::make_shared<Mesh>("Cylinder", std::move(b.v), std::move(b.idx));
}

std::shared_ptr<Mesh> MakeCapsule(const Tessellation& d) {
  Builder b;
  std::vector<Ring> rings;
  const int half = d.rings / 2;
  for (int i = 0; i <= half; ++i) {  // lower hemisphere
    const float t = -Pi / 2 + (Pi / 2) * float(i) / float(half);
    rings.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  for (int i = 0; i <= half; ++i) {  // upper hemisphere
    const float t = (Pi / 2) * float(i) / float(half);
    rings.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t), {std::cos(t), std::sin(t)}});
  }
  Revolve(b, rings, d.segments);
  return std::make_shared<Mesh>("Capsule", std::move(b.v), std::move(b.idx));
}

// The finest version, carrying the coarser ones.
std::shared_ptr<const Mesh> WithDetails(std::shared_ptr<Mesh> (*make)(const Tessellation&)) {
  std::shared_ptr<Mesh> fine = make(kDetails[0]);
  std::vector<Mesh::Detail> coarser;
  for (std::size_t i = 1; i < std::size(kDetails); ++i) coarser.push_back({make(kDetails[i]), kDetails[i].belowPixels});
  // Has to happen while the mesh is still held as non-const; callers get it as const.
  fine->SetCoarser(std::move(coarser));
  return fine;
}

std::shared_ptr<const Mesh> MakePlane() {
  Builder b;
  const int n = 10;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      b.Add({-5.0f + float(x), 0, -5.0f + float(z)}, {0, 1, 0}, {float(x) / n, float(z) / n});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>(z * (n + 1) + x);
      // For x = 2, z = 1 the corners are 13, 14, 25, 24. That order is clockwise seen from above,
      // and Tri turns it round.
      b.Quad(a, a + 1, a + 1 + n + 1, a + n + 1);
    }
  return std::make_shared<Mesh>("Plane", std::move(b.v), std::move(b.idx));
}
}  // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)), id_(g_nextMeshId++) {
  // The messages use name_, since the parameter has already been moved from.
  if (indices_.size() % 3 != 0)
    throw Error(fmt::format("Mesh '{}': {} indices is not a whole number of triangles", name_, indices_.size()));
  for (std::uint32_t i : indices_)
    if (i >= vertices_.size())
      throw Error(fmt::format("Mesh '{}': index {} is out of range ({} vertices)", name_, i, vertices_.size()));
  if (!vertices_.empty()) {
    // Starting from the first vertex, not from zero, keeps the origin out of the bounds of a mesh
    // that lies away from it. Without vertices both bounds stay zero.
    min_ = max_ = vertices_.front().position;
    for (const auto& v : vertices_) {
      min_ = glm::min(min_, v.position);
      max_ = glm::max(max_, v.position);
    }
  }
}

std::shared_ptr<const Mesh> Mesh::Box() {
  static const auto m = MakeBox();
  return m;
}
std::shared_ptr<const Mesh> Mesh::Sphere() {
  static const auto m = WithDetails(MakeSphere);
  return m;
}
std::shared_ptr<const Mesh> Mesh::Cylinder() {
  static const auto m = WithDetails(MakeCylinder);
  return m;
}
std::shared_ptr<const Mesh> Mesh::Capsule() {
  static const auto m = WithDetails(MakeCapsule);
  return m;
}
std::shared_ptr<const Mesh> Mesh::Plane() {
  static const auto m = MakePlane();
  return m;
}

// Names match exactly, including case. "Cube" returns the mesh whose own name is "Box".
std::shared_ptr<const Mesh> Mesh::Builtin(const std::string& name) {
  if (name == "Box" || name == "Cube") return Box();
  if (name == "Sphere") return Sphere();
  if (name == "Cylinder") return Cylinder();
  if (name == "Capsule") return Capsule();
  if (name == "Plane") return Plane();
  return nullptr;
}

}  // namespace engine
