#pragma once
// Math types of the engine, on glm. Axes: x right, y up, z forward.
// Euler angles are in degrees and apply about z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Epsilon = 1e-6f;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  constexpr bool operator==(const Color&) const = default;
  Vector4 ToVector() const { return {r, g, b, a}; }
  static Color FromVector(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
  static Color Lerp(const Color& a, const Color& b, float t);
};

// Axis-aligned rectangle: position of the lower-left corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

namespace math {

inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};

Quaternion Identity();
// Rotation from Euler angles in degrees (about z, then x, then y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// Rotation of `degrees` about `axis` (right-hand rule about the axis).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward axis points along `forward` and whose up axis is as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up);
// Unsigned angle in degrees between two vectors, in [0, 180].
float Angle(const Vector3& from, const Vector3& to);
// Angle in degrees from `from` to `to`, signed by the sense of rotation about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// Wraps an angle in degrees into [0, 360).
float WrapAngle(float degrees);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);
Vector3 Normalized(const Vector3& v);  // zero for a zero vector
float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
// Rotates `point` about `pivot` by the Euler angles `degrees`.
Vector3 RotatePointAroundPivot(const Vector3& point, const Vector3& pivot, const Vector3& degrees);
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

}  // namespace math
}  // namespace engine
