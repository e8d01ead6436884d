#pragma once
// What the renderer's passes share: the vertex layouts of meshes and instances, the instance
// values of a mesh renderer, view volumes and screen boxes. For the renderer's own files only.

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace engine::gl {

constexpr int kShadowUnit = 5;
// Features of the lit mesh programs, compiled in by defines.
constexpr int kShadows = 1, kSoft = 2, kLinear = 4, kHemisphere = 8;

inline Vector3 Linear(const Color& c, bool linear) {
  const Vector3 v(c.r, c.g, c.b);
  return linear ? v * v : v;  // the shaders' gamma of 2
}

// Vertex attributes of interleaved float buffers: each attribute's location and its number of
// floats, in the order they lie in a buffer's records.
struct Attribute {
  GLuint location;
  int floats;
};
using Layout = std::initializer_list<Attribute>;

// MeshVertex: position, normal, uv, colour; an instance: the model matrix's four columns,
// colour, parameters (the shaders' locations).
constexpr Layout kVertexLayout = {{0, 3}, {1, 3}, {2, 2}, {9, 4}};
constexpr Layout kInstanceLayout = {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}};
static_assert(sizeof(MeshVertex) == 12 * sizeof(float), "MeshVertex as kVertexLayout reads it");

// Points the layout's attributes at the buffer bound to GL_ARRAY_BUFFER, its records starting
// `base` bytes in.
inline void PointAttributes(Layout layout, std::size_t base) {
  GLsizei stride = 0;
  for (const Attribute& a : layout) stride += a.floats * static_cast<GLsizei>(sizeof(float));
  std::size_t offset = base;
  for (const Attribute& a : layout) {
    glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += static_cast<std::size_t>(a.floats) * sizeof(float);
  }
}

// Enables and points them; a divisor of 1 advances them once per instance.
inline void EnableAttributes(Layout layout, GLuint divisor) {
  for (const Attribute& a : layout) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribDivisor(a.location, divisor);
  }
  PointAttributes(layout, 0);
}

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline GLint U(GLuint p, const char* name) { return glGetUniformLocation(p, name); }


// The screen rectangle, in pixels, that some world points cover. A point behind the eye makes it
// the whole screen: the picture of what reaches behind the camera may be anywhere.
struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool behind = false;

  void Add(const Matrix4& viewProj, const Vector3& w, int width, int height) {
    const Vector4 clip = viewProj * Vector4(w, 1.0f);
    if (clip.w <= 1e-4f) {
      behind = true;
      return;
    }
    const float x = (clip.x / clip.w * 0.5f + 0.5f) * width, y = (clip.y / clip.w * 0.5f + 0.5f) * height;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Whole pixels, grown by `grow` on every side and kept on the screen.
  void Pixels(int width, int height, float grow, int& px0, int& py0, int& px1, int& py1) const {
    const bool all = behind;
    px0 = std::clamp(static_cast<int>(std::floor((all ? 0.0f : x0) - grow)), 0, width);
    py0 = std::clamp(static_cast<int>(std::floor((all ? 0.0f : y0) - grow)), 0, height);
    px1 = std::clamp(static_cast<int>(std::ceil((all ? float(width) : x1) + grow)), 0, width);
    py1 = std::clamp(static_cast<int>(std::ceil((all ? float(height) : y1) + grow)), 0, height);
  }
};

// The instance values and world box of a renderer as it stands.
inline void Fill(const MeshRenderer& r, const Matrix4& w, float model[16], float color[4], float params[4], Vector3& lo,
          Vector3& hi) {
  std::memcpy(model, glm::value_ptr(w), sizeof(float) * 16);
  const Color c = r.GetColor();
  color[0] = c.r;
  color[1] = c.g;
  color[2] = c.b;
  color[3] = c.a;
  params[0] = r.ReceiveShadows() ? 1.0f : 0.0f;
  params[1] = r.FlatShading() ? 1.0f : 0.0f;
  params[2] = r.Unlit() ? 1.0f : 0.0f;
  params[3] = 0;
  // World box of the mesh's bounds: centre moved, half size through |rotation x scale|.
  const Mesh& mesh = *r.GetMesh();
  const Vector3 mlo = mesh.BoundsMin(), mhi = mesh.BoundsMax();
  const Vector3 centre = Vector3(w * Vector4((mlo + mhi) * 0.5f, 1.0f));
  const Vector3 half = (mhi - mlo) * 0.5f;
  Vector3 ext(0.0f);
  for (int col = 0; col < 3; ++col) ext += glm::abs(Vector3(w[col])) * half[col];
  lo = centre - ext;
  hi = centre + ext;
}

inline bool Opaque(const MeshRenderer& r) { return r.GetColor().a >= 0.999f; }

// The six planes (xyz normal pointing in, w offset) of the volume a view-projection matrix sees.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
        row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
  }
  // False only when the box lies wholly outside one plane.
  bool Meets(const Vector3& lo, const Vector3& hi) const {
    for (const Vector4& p : planes) {
      const Vector3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace engine::gl
