#include "engine/physics/StateHash.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <fmt/format.h>

#include <cstring>

namespace StateHash {

namespace {

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void Float(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same state
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    Bytes(&u, sizeof u);
  }
  void Vec(const engine::Vector3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

void Walk(const engine::SceneObject& o, Fnv& f) {
  f.Text(o.Name());
  const char active = o.ActiveInHierarchy() ? 1 : 0;
  f.Bytes(&active, 1);
  const engine::Transform& t = o.GetTransform();
  f.Vec(t.Position());
  const engine::Quaternion q = t.Rotation();
  f.Float(q.w);
  f.Float(q.x);
  f.Float(q.y);
  f.Float(q.z);
  f.Vec(t.LossyScale());
  if (const auto* body = o.GetComponent<engine::Rigidbody>()) {
    // As the simulation holds it: the getters would take up a body's pending changes ahead of
    // the others, and so change the order in which the next step brings them into the world.
    const engine::Rigidbody::Motion m = body->MotionAsItStands();
    f.Vec(m.velocity);
    f.Vec(m.angularVelocity);
    const char sleeping = m.sleeping ? 1 : 0;
    f.Bytes(&sleeping, 1);
  }
  const auto n = static_cast<std::uint32_t>(o.ChildCount());
  f.Bytes(&n, sizeof n);
  for (const auto& c : o.Children()) Walk(*c, f);
}

}  // namespace

std::uint64_t Of(const engine::Engine& engine) {
  Fnv f;
  for (engine::Scene* s : engine.Scenes()) {
    f.Text(s->Name());
    for (const auto& r : s->Roots()) Walk(*r, f);
  }
  return f.h;
}

std::string Text(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

}  // namespace StateHash
