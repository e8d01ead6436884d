#include "engine/physics/VoronoiFracture.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace engine {

namespace {

using D3 = glm::dvec3;

// SplitMix64: the same numbers everywhere, unlike the standard library's distributions.
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  double Next() {  // [0, 1)
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits and divides by 2^53, which a double holds exactly, so the largest
    // result is just below 1.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  std::uint64_t s_;
};

// A convex polyhedron as corners and faces (corner loops, counter-clockwise from outside).
struct Poly {
  std::vector<D3> v;
  std::vector<std::vector<int>> f;
};

Poly MakeBox(const D3& h) {
  Poly p;
  // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (+x, -y, +z),
  // and the face loops below rely on this numbering.
  for (int i = 0; i < 8; ++i) p.v.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  p.f = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  return p;
}

// Keeps the part of `p` where n · x ≤ d. `eps` is the thickness counted as on the plane.
bool Clip(Poly& p, const D3& n, double d, double eps) {
  std::vector<double> s(p.v.size());
  bool anyOut = false, anyIn = false;
  for (std::size_t i = 0; i < p.v.size(); ++i) {
    // The signed distance to the plane, which is a true length only while n is a unit vector; eps
    // is compared against it.
    s[i] = glm::dot(n, p.v[i]) - d;
    if (s[i] > eps) anyOut = true;
    else anyIn = true;
  }
  // A plane that merely touches the polyhedron leaves it untouched, since corners within eps count
  // as inside.
  if (!anyOut) return true;
  if (!anyIn) {
    p = {};
    return false;
  }
  Poly out;
  // Old corner index to new one, -1 until copied, so that faces sharing a corner still share it
  // afterwards.
  std::vector<int> map(p.v.size(), -1);
  auto keep = [&](int i) {
    if (map[i] < 0) {
      map[i] = static_cast<int>(out.v.size());
      out.v.push_back(p.v[i]);
    }
    return map[i];
  };
  std::map<std::pair<int, int>, int> cut;
  auto cross = [&](int a, int b) {
    // Two neighbouring faces walk their common edge in opposite directions; the sorted key makes
    // both find the same cut corner.
    const auto key = std::minmax(a, b);
    if (auto it = cut.find(key); it != cut.end()) return it->second;
    // The fraction of the way from a to b. With distances -1 and 3 it is -1 / -4 = 0.25.
    const double t = s[a] / (s[a] - s[b]);
    const int idx = static_cast<int>(out.v.size());
    out.v.push_back(p.v[a] + (p.v[b] - p.v[a]) * t);
    cut[key] = idx;
    return idx;
  };
  std::vector<int> onPlane;
  for (const auto& face : p.f) {
    std::vector<int> loop;
    for (std::size_t k = 0; k < face.size(); ++k) {
      const int a = face[k], b = face[(k + 1) % face.size()];
      const bool inA = s[a] <= eps, inB = s[b] <= eps;
      if (inA) loop.push_back(keep(a));
      // An edge with an end on the plane gets no cut corner, because that end is already the
      // crossing and a second one would nearly coincide with it.
      if (inA != inB && std::abs(s[a]) > eps && std::abs(s[b]) > eps) loop.push_back(cross(a, b));
    }
    if (loop.size() >= 3) out.f.push_back(std::move(loop));
  }
  // The new face on the plane: every corner now lying on it, in order around their middle.
  for (std::size_t i = 0; i < p.v.size(); ++i)
    if (map[i] >= 0 && std::abs(s[i]) <= eps) onPlane.push_back(map[i]);
  for (const auto& [key, idx] : cut) onPlane.push_back(idx);
  if (onPlane.size() >= 3) {
    D3 mid(0.0);
    for (int i : onPlane) mid += out.v[i];
    mid /= static_cast<double>(onPlane.size());
    // The second axis is used when n is close to x, where the cross product would be almost zero.
    // u, w and n form a right-handed frame, so rising angles run counter-clockwise seen from the
    // side n points to, which is the outside of the new face.
    const D3 u = glm::normalize(std::abs(n.x) < 0.9 ? glm::cross(n, D3(1, 0, 0)) : glm::cross(n, D3(0, 1, 0)));
    const D3 w = glm::cross(n, u);
    std::vector<std::pair<double, int>> order;
    for (int i : onPlane) {
      const D3 r = out.v[i] - mid;
      order.push_back({std::atan2(glm::dot(r, w), glm::dot(r, u)), i});
    }
    std::sort(order.begin(), order.end());
    std::vector<int> cap;
    for (const auto& [angle, i] : order)
      if (cap.empty() || glm::distance(out.v[cap.back()], out.v[i]) > eps) cap.push_back(i);
    // The loop above only compares neighbours in the sorted order, so the last corner still has to
    // be checked against the first.
    if (cap.size() > 1 && glm::distance(out.v[cap.front()], out.v[cap.back()]) <= eps) cap.pop_back();
    if (cap.size() >= 3) out.f.push_back(std::move(cap));
  }
  p = std::move(out);
  return !p.f.empty();
}

// Merges corners closer than eps, drops corners no face uses and faces left with < 3 corners.
void Tidy(Poly& p, double eps) {
  // For each old corner, the index of the first kept corner within eps of it.
  std::vector<int> remap(p.v.size());
  std::vector<D3> v;
  for (std::size_t i = 0; i < p.v.size(); ++i) {
    int found = -1;
    for (std::size_t j = 0; j < v.size(); ++j)
      if (glm::distance(v[j], p.v[i]) <= eps) {
        found = static_cast<int>(j);
        break;
      }
    if (found < 0) {
      found = static_cast<int>(v.size());
      v.push_back(p.v[i]);
    }
    remap[i] = found;
  }
  std::vector<std::vector<int>> faces;
  std::vector<int> used(v.size(), 0);
  for (const auto& face : p.f) {
    std::vector<int> loop;
    for (int i : face) {
      const int r = remap[i];
      // Merging can collapse an edge to a point, which shows up as the same index twice in a row.
      if (loop.empty() || loop.back() != r) loop.push_back(r);
    }
    while (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
    if (loop.size() < 3) continue;
    for (int i : loop) used[i] = 1;
    faces.push_back(std::move(loop));
  }
  // Renumbers the corners that are still used without gaps; the face loops are rewritten to match.
  std::vector<int> compact(v.size(), -1);
  Poly out;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (used[i]) {
      compact[i] = static_cast<int>(out.v.size());
      out.v.push_back(v[i]);
    }
  for (auto& face : faces) {
    for (int& i : face) i = compact[i];
    out.f.push_back(std::move(face));
  }
  p = std::move(out);
}

}  // namespace

// Fans each face out from its first corner, which works because the faces are convex and keeps
// their winding: {4, 5, 7, 6} gives (4, 5, 7) and (4, 7, 6).
std::vector<int> FracturePiece::Triangles() const {
  std::vector<int> t;
  for (const auto& face : faces)
    for (std::size_t k = 1; k + 1 < face.size(); ++k) t.insert(t.end(), {face[0], face[k], face[k + 1]});
  return t;
}

std::vector<FracturePiece> VoronoiFracture::Cut(const FractureOptions& o) {
  const D3 size(o.size);
  if (!(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z)) || size.x <= 0 || size.y <= 0 ||
      size.z <= 0)
    throw Error(fmt::format("fracture: the box size ({}, {}, {}) must be positive", size.x, size.y, size.z));
  if (o.pieces < 1 || o.pieces > 4096)
    throw Error(fmt::format("fracture: {} pieces asked; 1 to 4096 can be cut", o.pieces));
  const D3 half = size * 0.5;
  const double inset = std::clamp(static_cast<double>(o.inset), 0.0, 0.45);
  const double eps = 1e-7 * glm::length(size);

  Numbers rng(o.seed);
  std::vector<D3> seeds(static_cast<std::size_t>(o.pieces));
  for (D3& s : seeds)
    for (int a = 0; a < 3; ++a) s[a] = (rng.Next() - 0.5) * size[a] * (1.0 - 2.0 * inset);

  std::vector<FracturePiece> pieces;
  std::vector<int> order(seeds.size());
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const D3 si = seeds[i];
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const double da = glm::distance(seeds[a], si), db = glm::distance(seeds[b], si);
      return da != db ? da < db : a < b;
    });
    Poly cell = MakeBox(half);
    bool empty = false;
    for (const Vector4& plane : o.clip) {
      const D3 n = glm::normalize(D3(plane.x, plane.y, plane.z));
      if (!Clip(cell, n, -static_cast<double>(plane.w) / glm::length(D3(plane.x, plane.y, plane.z)), eps)) {
        empty = true;
        break;
      }
    }
    if (empty) continue;
    for (int j : order) {
      if (j == static_cast<int>(i)) continue;
      const D3 sj = seeds[j];
      const double gap = glm::distance(si, sj);
      if (gap <= eps) continue;  // the same point twice: the earlier one takes the cell
      // No plane further out than twice the cell's reach can cut it.
      double reach = 0;
      for (const D3& v : cell.v) reach = std::max(reach, glm::distance(v, si));
      if (gap > 2.0 * reach + eps) break;
      const D3 n = (sj - si) / gap;
      if (!Clip(cell, n, glm::dot(n, (si + sj) * 0.5), eps)) break;
    }
    Tidy(cell, eps * 10);
    if (cell.f.size() < 4) continue;  // nothing left of it (a repeated point)

    FracturePiece piece;
    piece.seed = Vector3(si);
    double vol = 0;
    D3 c(0.0);
    for (const auto& face : cell.f)
      for (std::size_t k = 1; k + 1 < face.size(); ++k) {
        const D3 a = cell.v[face[0]], b = cell.v[face[k]], d = cell.v[face[k + 1]];
        const double t = glm::dot(a, glm::cross(b, d)) / 6.0;
        vol += t;
        c += t * (a + b + d) / 4.0;
      }
    piece.volume = static_cast<float>(vol);
    piece.centroid = Vector3(vol > 0 ? c / vol : D3(0.0));
    for (const D3& v : cell.v) piece.corners.push_back(Vector3(v));
    piece.faces = cell.f;
    for (const auto& face : cell.f) {
      D3 n(0.0);
      for (std::size_t k = 0; k < face.size(); ++k) n += glm::cross(cell.v[face[k]], cell.v[face[(k + 1) % face.size()]]);
      n = glm::normalize(n);
      piece.planes.push_back(Vector4(Vector3(n), static_cast<float>(-glm::dot(n, cell.v[face[0]]))));
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace engine
