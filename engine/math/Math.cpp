/*
 * Implements the engine's angle, vector and rotation helpers on glm, taking degrees and converting
 * to radians for glm's calls. Interpolation clamps its factor to 0..1, so it does not extrapolate.
 * Near-zero vectors get explicit fallbacks where a division would otherwise give NaN. Euler and
 * ToEuler rely on the same rotation order and must change together.
 */
#include "engine/math/Math.h"

#include <algorithm>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion Euler(const Vector3& d) {
  const Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Right);
  const Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Up);
  const Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Forward);
  // Products apply right to left: z first, then x, then y.
  return glm::normalize(qy * qx * qz);
}

float WrapAngle(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // Values a rounding step below a full turn read as 0, so a read-back angle never lies at 360.
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}

Vector3 ToEuler(const Quaternion& qIn) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  const float m12 = m[2][1];
  // The entry is -sin(x) in this order. Rounding can push it just past 1, where asin would return
  // NaN.
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x, y, z;
  // Within about 0.08 degrees of vertical, cos(x) is so small that both atan2 calls would work on
  // near-zero arguments.
  if (std::fabs(sx) < 0.999999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: turn and roll share an axis; keep the roll at zero.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    // With z at 0 the first column is (cos y, 0, -sin y), which yields y directly.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {WrapAngle(x / Deg2Rad), WrapAngle(y / Deg2Rad), WrapAngle(z / Deg2Rad)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = Normalized(axis);
  if (n == Vector3(0)) return Identity();
  return glm::angleAxis(degrees * Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  Vector3 f = Normalized(forwardIn);
  if (f == Vector3(0)) return Identity();
  Vector3 up = Normalized(upIn);
  Vector3 x = glm::cross(up, f);
  // Also covers a zero `up`. For forward = up = (0,1,0), Forward x f gives (-1,0,0) as the right
  // axis.
  if (glm::length(x) < 1e-6f) {
    // Forward along up: pick any perpendicular right axis.
    x = glm::cross(std::fabs(f.z) < 0.9f ? Forward : Right, f);
  }
  x = glm::normalize(x);
  // Recomputed because `up` need not be perpendicular to `f`; x, y and f then form a right-handed
  // orthonormal basis.
  const Vector3 y = glm::cross(f, x);
  glm::mat3 m(x, y, f);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can carry the cosine of parallel vectors past 1, outside acos's domain.
  const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float unsignedAngle = Angle(from, to);
  const Vector3 c = glm::cross(from, to);
  const float s = glm::dot(axis, c);
  // From Right to Forward about Up the cross product is (0,-1,0), so the result is -90. A zero `s`
  // keeps the positive angle.
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Reversed bounds work: a=10, b=0, v=2.5 gives -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }
float MoveTowards(float current, float target, float maxDelta) {
  // Returns the target exactly, without overshoot: steps of 3 from 0 to 10 give 3, 6, 9, 10.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b) {
  // The tolerance grows with the values, 0.001 at 1000, and stays at 1e-6 for magnitudes below 1.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
Vector3 Normalized(const Vector3& v) {
  const float l = glm::length(v);
  // Short vectors become exactly zero, which AngleAxis and LookRotation test for.
  return l > 1e-5f ? v / l : Vector3(0);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  const float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  // Dividing by the squared length lets `normal` have any length.
  return v - normal * (glm::dot(v, normal) / sq);
}
Vector3 RotatePointAroundPivot(const Vector3& point, const Vector3& pivot, const Vector3& degrees) {
  return Euler(degrees) * (point - pivot) + pivot;
}
Matrix4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
  Matrix4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns equals rotation times scale, so points are scaled first, then
  // rotated, then moved.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vector4(p, 1.0f);
  return m;
}

}  // namespace math
}  // namespace engine
