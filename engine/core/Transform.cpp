/*
 * Stores each pose relative to the parent and derives the world pose on demand. Setters for world
 * values convert them through the parent and end in the local fields; MarkDirty then invalidates
 * the cached matrix of the whole subtree and stamps new versions. LocalToWorld rebuilds a stale
 * matrix from the parent's, while rotation and scale are composed by walking up the chain.
 * SetParent and SetSiblingIndex move the owning pointers between or within the child and root
 * lists.
 */
#include "engine/core/Transform.h"

#include "engine/core/Error.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {
// One counter for all transforms, so each stamp is newer than every earlier one.
std::uint64_t g_version = 1;
}

// Descendants are marked too, because their matrices contain this one. There is no early exit for
// a transform already dirty: its version must still rise with each change. The cost grows with the
// size of the subtree.
void Transform::MarkDirty() {
  dirty_ = true;
  version_ = ++g_version;
  for (auto& ch : GetSceneObject().children_) ch->transform_->MarkDirty();
}

std::uint64_t Transform::Version() const { return version_; }
std::uint64_t Transform::LatestVersion() { return g_version; }

// The parent's matrix is brought up to date first, by recursion. The result refers to the cache,
// which a later rebuild overwrites, so copy it to keep an old pose.
const Matrix4& Transform::LocalToWorld() const {
  if (dirty_) {
    const Matrix4 local = math::TRS(localPosition_, localRotation_, localScale_);
    Transform* p = Parent();
    world_ = p ? p->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Computed anew on each call. An inverse exists only while no scale axis, here or in a parent, is
// 0.
Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// The fourth column of the matrix holds the translation.
Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }

// With an unrotated parent at (10,0,0) and scale 2, world (14,0,0) is stored as local (2,0,0). The
// w of 1 makes the parent's translation count.
void Transform::SetPosition(const Vector3& p) {
  Transform* parent = Parent();
  SetLocalPosition(parent ? Vector3(parent->WorldToLocal() * Vector4(p, 1.0f)) : p);
}

// Composed from the quaternions rather than read from the matrix, where scale would distort it.
Quaternion Transform::Rotation() const {
  Transform* p = Parent();
  return p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

// World rotation is parent times local, so the local part is the parent's inverse times q.
void Transform::SetRotation(const Quaternion& q) {
  Transform* p = Parent();
  SetLocalRotation(p ? glm::normalize(glm::inverse(p->Rotation()) * q) : glm::normalize(q));
}

// Writes both fields before a single MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  Transform* parent = Parent();
  if (parent) {
    localPosition_ = Vector3(parent->WorldToLocal() * Vector4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}

// Multiplies the scales axis by axis and ignores rotations between them, so it is exact only
// without rotated children under unevenly scaled parents.
Vector3 Transform::LossyScale() const {
  Transform* p = Parent();
  return p ? p->LossyScale() * localScale_ : localScale_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorld() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(WorldToLocal() * Vector4(p, 1.0f)); }

// Self turns the offset by the rotation but does not scale it: a length of 1 moves one world unit
// even in a scaled hierarchy.
void Transform::Translate(const Vector3& d, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

// Self multiplies on the right, turning about the object's own axes; World multiplies on the left,
// turning about the world's.
void Transform::Rotate(const Vector3& e, Space space) {
  const Quaternion q = math::Euler(e);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

// Turns the offset from the point and the orientation by the same q. Half a turn about the y axis
// through the origin takes (1,0,0) to (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = math::AngleAxis(degrees, axis);
  SetPositionAndRotation(q * (Position() - point) + point, q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  const Vector3 d = target - Position();
  // A target at nearly the same place gives no direction, so the rotation is kept.
  if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

Transform* Transform::Parent() const {
  SceneObject* p = GetSceneObject().parent_;
  return p ? p->transform_ : nullptr;
}

// Checks first, then reads the world pose, moves the owning pointer, restores the pose and
// refreshes. Giving the current parent returns early and leaves the sibling order alone.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = GetSceneObject();
  SceneObject* target = newParent ? &newParent->GetSceneObject() : nullptr;
  if (target == self.parent_) return;
  // The walk starts at the target itself, so this also rejects an object as its own parent.
  for (SceneObject* a = target; a; a = a->parent_)
    if (a == &self) throw Error(fmt::format("'{}' cannot become a child of its own descendant", self.Path()));
  // The object's owner must be a parent's or a scene's list, since the move takes the pointer from
  // there.
  if (!self.scene_ && !self.parent_)
    throw Error(fmt::format("'{}' is detached; a scene must adopt it first", self.Path()));
  if (target && !target->scene_ && self.scene_)
    throw Error(fmt::format("'{}' cannot move under the detached object '{}'", self.Path(), target->Path()));

  // Read before parent_ changes, because all three depend on the old parents.
  const Vector3 wp = Position();
  const Quaternion wr = Rotation();
  const Vector3 ws = LossyScale();

  // Take the object out of its current owner.
  std::unique_ptr<SceneObject> owned;
  // Moves the pointer out before erasing its slot; erasing alone would destroy this object in the
  // middle of the call.
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& v) {
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &self; });
    owned = std::move(*it);
    v.erase(it);
  };
  if (self.parent_)
    take(self.parent_->children_);
  else
    take(self.scene_->roots_);

  Scene* scene = target ? target->scene_ : self.scene_;
  self.parent_ = target;
  std::vector<SceneObject*> stack{&self};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  if (target)
    target->children_.push_back(std::move(owned));
  else
    scene->roots_.push_back(std::move(owned));

  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = Vector3(newParent->WorldToLocal() * Vector4(wp, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(newParent->Rotation()) * wr);
      const Vector3 ps = newParent->LossyScale();
      // Divides out the parent's scale: world 6 under a parent of 2 gives local 3. An axis where
      // the parent has 0 takes the world value instead of dividing by 0.
      localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Comes before Refresh, so that code run by it reads the new pose.
  MarkDirty();
  detail::Lifecycle::Refresh(self);
}

int Transform::ChildCount() const { return static_cast<int>(GetSceneObject().children_.size()); }

Transform* Transform::GetChild(int index) const {
  const auto& ch = GetSceneObject().children_;
  if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
  return ch[static_cast<std::size_t>(index)]->transform_;
}

namespace {
std::vector<std::unique_ptr<SceneObject>>* SiblingsOf(SceneObject& o);
}

// Searches the list on each call. A detached root has no siblings and reports 0.
int Transform::SiblingIndex() const {
  SceneObject& self = GetSceneObject();
  const std::vector<std::unique_ptr<SceneObject>>* v = nullptr;
  if (self.parent_)
    v = &self.parent_->children_;
  else if (self.scene_)
    v = &self.scene_->Roots();
  if (!v) return 0;
  for (std::size_t i = 0; i < v->size(); ++i)
    if ((*v)[i].get() == &self) return static_cast<int>(i);
  return 0;
}

// The index is the final position, since the object is erased before it is inserted: moving A to 2
// in A,B,C,D gives B,C,A,D. The pose does not depend on the order, so nothing is marked dirty.
void Transform::SetSiblingIndex(int index) {
  SceneObject& self = GetSceneObject();
  std::vector<std::unique_ptr<SceneObject>>* v = SiblingsOf(self);
  if (!v) return;
  const int from = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(v->size()) - 1);
  if (from == index) return;
  auto owned = std::move((*v)[static_cast<std::size_t>(from)]);
  v->erase(v->begin() + from);
  v->insert(v->begin() + index, std::move(owned));
}

// The huge index is clamped to the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first child with the name at each level and does not go back to try a later namesake.
// An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& ch : cur->GetSceneObject().children_)
      if (ch->Name() == part) {
        next = ch->transform_;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == &other) return true;
  return false;
}

namespace {
// Children() and Roots() return const references to vectors that are not const themselves, so the
// cast allows reordering them in place.
std::vector<std::unique_ptr<SceneObject>>* SiblingsOf(SceneObject& o) {
  if (o.Parent()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.Parent()->Children());
  if (o.GetScene()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.GetScene()->Roots());
  return nullptr;
}
}  // namespace

}  // namespace engine
