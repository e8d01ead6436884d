/*
 * Turns corner and index data into a renderable mesh and gives it to the MeshRenderer on the same
 * object. Build checks the data, looks for a live mesh with equal data in a shared cache, and
 * computes normals only when there is none. SetShape before OnCreate merely stores the data; from
 * then on each call applies it at once.
 */
#include "engine/render/CustomMesh.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>

#include <cstring>
#include <map>

namespace engine {

SALVO_COMPONENT(CustomMesh) {
  t.Field("vertices", &CustomMesh::vertices_);
  t.Field("triangles", &CustomMesh::triangles_);
}

namespace {

// Hashes the raw bytes, so 0.0 and -0.0 differ here although they compare equal; such shapes
// simply do not share a mesh.
std::uint64_t Hash(const std::vector<Vector3>& v, const std::vector<int>& t) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(v.data(), v.size() * sizeof(Vector3));
  mix(t.data(), t.size() * sizeof(int));
  return h;
}

// Keeps a copy of the data to tell real matches from hash collisions. The weak pointer lets a mesh
// die with its last user.
struct Cached {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  std::weak_ptr<const Mesh> mesh;
};

std::multimap<std::uint64_t, Cached>& Cache() {
  static std::multimap<std::uint64_t, Cached> cache;
  return cache;
}

}  // namespace

void CustomMesh::SetShape(std::vector<Vector3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  if (created_) Apply();
}

std::shared_ptr<const Mesh> CustomMesh::Build() const { return Build(vertices_, triangles_, GetSceneObject().Path()); }

std::shared_ptr<const Mesh> CustomMesh::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                              const std::string& owner) {
  if (triangles.size() % 3 != 0)
    throw Error(fmt::format("CustomMesh on '{}': field 'triangles': {} indices is not a whole number of triangles",
                            owner, triangles.size()));
  // Must come before the normals are computed, which index the vertices unchecked.
  for (int i : triangles)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
      throw Error(fmt::format("CustomMesh on '{}': field 'triangles': index {} is out of range ({} vertices)", owner, i,
                              vertices.size()));
  const std::uint64_t h = Hash(vertices, triangles);
  auto& cache = Cache();
  auto [first, last] = cache.equal_range(h);
  for (auto it = first; it != last;) {
    if (auto mesh = it->second.mesh.lock()) {
      if (it->second.vertices == vertices && it->second.triangles == triangles) return mesh;
      ++it;
    } else {
      // Drops entries whose mesh is gone; erase already returns the next one, so the iterator is
      // not advanced again.
      it = cache.erase(it);
    }
  }
  std::vector<MeshVertex> v(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) v[i].position = vertices[i], v[i].normal = Vector3(0.0f);
  std::vector<std::uint32_t> idx(triangles.begin(), triangles.end());
  for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
    // The cross product is as long as twice the triangle's area, so adding it unnormalised weights
    // by area: areas 3 and 1 add lengths 6 and 2.
    const Vector3 n = glm::cross(vertices[idx[k + 1]] - vertices[idx[k]], vertices[idx[k + 2]] - vertices[idx[k]]);
    for (int j = 0; j < 3; ++j) v[idx[k + j]].normal += n;
  }
  for (MeshVertex& m : v) {
    const float len = glm::length(m.normal);
    // Corners that no triangle uses, or whose faces cancel out, get an upward normal instead of a
    // division by zero.
    m.normal = len > 1e-12f ? m.normal / len : Vector3(0, 1, 0);
  }
  auto mesh = std::make_shared<const Mesh>("Custom", std::move(v), std::move(idx));
  cache.insert({h, Cached{vertices, triangles, mesh}});
  return mesh;
}

void CustomMesh::OnCreate() {
  created_ = true;
  Apply();
}

void CustomMesh::Apply() {
  // Only skipped when both are empty; triangles without vertices go on to Build and are reported
  // as out of range.
  if (vertices_.empty() && triangles_.empty()) return;  // nothing to draw yet
  auto* renderer = GetSceneObject().GetComponent<MeshRenderer>();
  if (!renderer) {
    Log::Error(fmt::format("CustomMesh on '{}': the object has no MeshRenderer to draw it", GetSceneObject().Path()));
    return;
  }
  // Bad data is logged and the renderer keeps the mesh it had, as Build throws before SetMesh
  // runs.
  try {
    renderer->SetMesh(Build());
  } catch (const Error& e) {
    Log::Error(e.what());
  }
}

}  // namespace engine
