#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string_view>

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform&) = default;

  // World pose.
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 LossyScale() const;

  // Pose relative to the parent.
  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  // Axes in world space.
  Vector3 Forward() const { return Rotation() * math::Forward; }
  Vector3 Right() const { return Rotation() * math::Right; }
  Vector3 Up() const { return Rotation() * math::Up; }
  void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f)); }

  const Matrix4& LocalToWorld() const;
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  // Turns the transform about `axis` (world space) through `point` by `degrees`.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& up = math::Up);

  // Hierarchy.
  Transform* Parent() const;
  // Moves under a new parent (null: to the scene root). Keeps the world pose unless told not to.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Finds a descendant by name or by a path of names ("Barrel/Muzzle").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

  // Incremented whenever this transform's world pose may have changed.
  std::uint64_t Version() const;
  // The newest version of any transform: unchanged means no transform has moved since.
  static std::uint64_t LatestVersion();

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1.0f};
  mutable Matrix4 world_{1.0f};
  mutable bool dirty_ = true;
  mutable std::uint64_t version_ = 1;
};

}  // namespace engine
