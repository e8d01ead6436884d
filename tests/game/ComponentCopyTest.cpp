// Every registered component type of every layer, copied with its hierarchy: each registered
// field set away from its default must come out of the copy with the same value, and each
// reference into the hierarchy must point at the matching part of the copy. A copy
// constructor (hand-written, or a member that is not copied) that drops a field fails here.

#include "engine/assets/FieldJson.h"
#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes an object as its place below `root` ("in 0/2"); anything else by its path.
class PlaceWriter : public ReferenceWriter {
 public:
  explicit PlaceWriter(const SceneObject& root) : root_(root) {}
  Json WriteObject(const SceneObject& object) override {
    std::string place;
    const SceneObject* o = &object;
    for (; o && o != &root_; o = o->Parent()) {
      if (!o->Parent()) return "outside " + object.Path();
      const auto& siblings = o->Parent()->Children();
      std::size_t i = 0;
      while (i < siblings.size() && siblings[i].get() != o) ++i;
      place = std::to_string(i) + "/" + place;
    }
    return o ? "in " + place : "outside " + object.Path();
  }

 private:
  const SceneObject& root_;
};

// Sets values away from their defaults: references point into `inner`, a child of the
// hierarchy under test, which gets a component of the referenced type when it lacks one.
class Changer {
 public:
  explicit Changer(SceneObject& inner) : inner_(inner) {}

  void Change(const ValueType& t, void* p, const FieldInfo* f) {
    switch (t.kind) {
      case ValueKind::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); return;
      case ValueKind::Int:
      case ValueKind::Enum: {
        long long lo = t.minInt, hi = t.maxInt;
        if (f && f->HasRange()) lo = std::max(lo, f->MinInt()), hi = std::min(hi, f->MaxInt());
        const long long v = t.getInt(p);
        t.setInt(p, v < hi ? v + 1 : v - 1);
        if (v < lo) t.setInt(p, lo);
        return;
      }
      case ValueKind::Float: *static_cast<float*>(p) += 1.5f; return;
      case ValueKind::Double: *static_cast<double*>(p) += 1.5; return;
      case ValueKind::String: *static_cast<std::string*>(p) += "-changed"; return;
      case ValueKind::Vector2: *static_cast<Vector2*>(p) += Vector2(1.5f, -2.5f); return;
      case ValueKind::Vector3: *static_cast<Vector3*>(p) += Vector3(1.5f, -2.5f, 3.5f); return;
      case ValueKind::Vector4: *static_cast<Vector4*>(p) += Vector4(1.5f, -2.5f, 3.5f, 0.5f); return;
      case ValueKind::Quaternion: {
        auto& q = *static_cast<Quaternion*>(p);
        q = glm::normalize(glm::angleAxis(glm::radians(40.0f), Vector3(0, 1, 0)) * q);
        return;
      }
      case ValueKind::Color: {
        auto& c = *static_cast<Color*>(p);
        c = Color(c.r > 0.5f ? 0.25f : 0.75f, 0.375f, c.b > 0.5f ? 0.125f : 0.875f, c.a > 0.5f ? 0.25f : 0.75f);
        return;
      }
      case ValueKind::List: {
        t.resize(p, t.size(p) + 1);
        for (std::size_t i = 0; i < t.size(p); ++i) Change(*t.element, t.at(p, i), nullptr);
        return;
      }
      case ValueKind::ObjectRef:
      case ValueKind::TransformRef:
      case ValueKind::ComponentRef:
        if (Object* target = TargetFor(t)) t.setRef(p, target);
        return;
      case ValueKind::Prefab:
        *static_cast<Prefab*>(p) = Prefab(std::shared_ptr<const SceneObject>(SceneObject::CreateDetached("Template")),
                                          "Template");
        return;
      case ValueKind::AssetRef:
        if (const TypeInfo* type = Creatable(*t.target)) {
          auto asset = type->CreateAsset();
          asset->SetName("an asset");
          t.setAsset(p, asset);
        }
        return;
      case ValueKind::Record: {
        const TypeInfo* record = Registry::Find(*t.target);
        for (const FieldInfo& rf : record->Fields()) Change(rf.Type(), rf.Address(p), &rf);
        return;
      }
      case ValueKind::EventList:
        t.eventList(p)->AddPersistentCall({.target = Ref<Component>(&inner_.GetTransform()), .operation = "Op"});
        return;
    }
  }

 private:
  // The registered type for `cpp` if it can be made, else a registered subclass that can.
  static const TypeInfo* Creatable(const std::type_info& cpp) {
    const TypeInfo* base = Registry::Find(cpp);
    if (!base) return nullptr;
    if (base->CanCreate()) return base;
    for (const TypeInfo* t : Registry::All())
      if (t->CanCreate() && t->IsA(*base)) return t;
    return nullptr;
  }

  Object* TargetFor(const ValueType& t) {
    std::vector<Object*> candidates{&inner_, &inner_.GetTransform()};
    for (const auto& c : inner_.Components()) candidates.push_back(c.get());
    for (Object* o : candidates)
      if (t.accepts(o)) return o;
    if (const TypeInfo* type = Creatable(*t.target); type && type->Kind() == TypeKind::Component) {
      Component& made = inner_.AddComponent(type->CreateComponent());
      if (t.accepts(&made)) return &made;
    }
    return nullptr;
  }

  SceneObject& inner_;
};

const void* RootOf(const Component& c) { return static_cast<const void*>(&c); }

class ComponentCopyTest : public testing_support::EngineTest {};

TEST_F(ComponentCopyTest, EveryRegisteredFieldOfEveryComponentSurvivesAHierarchyCopy) {
  // Built under an inactive holder, so no handler runs on the original or its copy.
  SceneObject& holder = Make("Holder");
  holder.SetActive(false);
  std::vector<std::string> notChanged, notCopied;
  int fields = 0;
  for (const TypeInfo* type : Registry::All()) {
    if (type->Kind() != TypeKind::Component || !type->CanCreate() || type->Fields().empty()) continue;
    SceneObject& root = scene->CreateObject(type->Name(), &holder.GetTransform());
    SceneObject& inner = scene->CreateObject("Inner", &root.GetTransform());
    Component* c = &root.GetTransform();
    if (type->CppType() != typeid(Transform)) c = &root.AddComponent(type->CreateComponent());
    const std::size_t index = root.Components().size() - 1;

    PlaceWriter writeOriginal(root);
    Changer changer(inner);
    for (const FieldInfo& f : type->Fields()) {
      const std::string where = type->Name() + "." + f.Name();
      const Json before = json::WriteValue(f.Type(), f.Address(RootOf(*c)), writeOriginal);
      changer.Change(f.Type(), f.Address(*c), &f);
      if (json::WriteValue(f.Type(), f.Address(RootOf(*c)), writeOriginal) == before) notChanged.push_back(where);
    }

    std::unique_ptr<SceneObject> copy = root.CloneDetached();
    ASSERT_EQ(copy->Components().size(), root.Components().size()) << type->Name();
    const Component& copied = *copy->Components()[index];
    PlaceWriter writeCopy(*copy);
    for (const FieldInfo& f : type->Fields()) {
      ++fields;
      const Json original = json::WriteValue(f.Type(), f.Address(RootOf(*c)), writeOriginal);
      const Json inCopy = json::WriteValue(f.Type(), f.Address(RootOf(copied)), writeCopy);
      if (inCopy != original)
        notCopied.push_back(type->Name() + "." + f.Name() + ": " + original.dump() + " became " + inCopy.dump());
    }
  }
  EXPECT_GT(fields, 100) << "the registry of every layer is linked in";
  EXPECT_TRUE(notChanged.empty()) << "fields this test could not set: " << ::testing::PrintToString(notChanged);
  EXPECT_TRUE(notCopied.empty()) << ::testing::PrintToString(notCopied);
}

}  // namespace
