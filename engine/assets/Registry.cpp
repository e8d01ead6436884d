/*
 * Stores the registered types, completes them at the first lookup, and puts their field and
 * operation lists to work. Add only files a type away; Find and All first run the registration
 * blocks and merge in what each type inherits. Persistent event calls then find operations by
 * name, and copied components have their references re-pointed field by field through the same
 * lists.
 */
#include "engine/assets/Registry.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {

// `types` owns the entries and both maps point into them. The unique_ptr keeps each TypeInfo at a
// fixed address while the vector grows, and std::less<> allows lookup by string_view without
// building a string.
struct Store {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::vector<std::string> problems;  // found while registering, reported on first use
  bool incomplete = false;
};

// A local static, because registrars in other source files may call Add during static
// initialization, before globals of this file exist.
Store& TheStore() {
  static Store s;
  return s;
}

}  // namespace

class RegistryCompleter {
 public:
  // Works depth first: a base is completed before its lists are copied, so inherited entries come
  // first. State 1 marks a type in progress, and meeting it again means the chain of bases loops
  // back.
  static void Complete(TypeInfo& t) {
    if (t.state_ == 2) return;
    if (t.state_ == 1) throw Error(fmt::format("Type {} is its own base", t.name_));
    t.state_ = 1;
    // The registration block fills the own fields, own operations and base class read below, so it
    // must run first.
    if (t.describe_) t.describe_(t);
    t.fields_.clear();
    t.operations_.clear();
    if (t.baseCpp_) {
      auto& s = TheStore();
      auto it = s.byType.find(*t.baseCpp_);
      if (it == s.byType.end())
        throw Error(fmt::format("Type {} names a base class that is not registered ({})", t.name_,
                                detail::Demangle(t.baseCpp_->name())));
      Complete(*it->second);
      t.base_ = it->second;
      t.fields_ = t.base_->fields_;
      t.operations_ = t.base_->operations_;
    }
    // A base with fields a and b and an own field c gives a, b, c. Unlike an operation, a field
    // cannot replace an inherited one of the same name.
    for (auto& f : t.ownFields_) {
      if (std::any_of(t.fields_.begin(), t.fields_.end(), [&](const FieldInfo& g) { return g.Name() == f.Name(); }))
        throw Error(fmt::format("Type {} registers the field '{}' twice", t.name_, f.Name()));
      t.fields_.push_back(f);
    }
    for (auto& op : t.ownOperations_) {
      // A subclass's operation of the same name replaces the base's.
      auto it = std::find_if(t.operations_.begin(), t.operations_.end(),
                             [&](const OperationInfo& o) { return o.Name() == op.Name(); });
      // Overwriting in place keeps the operation at the base's position in the list.
      if (it != t.operations_.end()) *it = op;
      else t.operations_.push_back(op);
    }
    t.state_ = 2;
  }

  static void CompleteAll() {
    auto& s = TheStore();
    if (!s.incomplete) return;
    s.incomplete = false;
    if (!s.problems.empty()) {
      std::string all;
      for (auto& p : s.problems) all += (all.empty() ? "" : "; ") + p;
      s.problems.clear();
      throw Error(all);
    }
    for (auto& t : s.types) Complete(*t);
  }
};

// Runs during static initialization, where an uncaught exception would end the program, so
// conflicts are recorded for CompleteAll to throw later. The first registration stays and the
// rejected one is destroyed on return.
void Registry::Add(std::unique_ptr<TypeInfo> type) {
  auto& s = TheStore();
  s.incomplete = true;
  if (s.byName.count(type->Name())) {
    s.problems.push_back(fmt::format("Two types are registered under the name '{}'", type->Name()));
    return;
  }
  if (s.byType.count(type->CppType())) {
    s.problems.push_back(fmt::format("The class of '{}' is registered twice", type->Name()));
    return;
  }
  // The raw pointers are taken before the move, which empties `type` but leaves the TypeInfo where
  // it is.
  s.byName[type->Name()] = type.get();
  s.byType[type->CppType()] = type.get();
  s.types.push_back(std::move(type));
}

const TypeInfo* Registry::Find(std::string_view name) {
  RegistryCompleter::CompleteAll();
  auto& s = TheStore();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const std::type_info& type) {
  RegistryCompleter::CompleteAll();
  auto& s = TheStore();
  auto it = s.byType.find(type);
  return it == s.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() {
  RegistryCompleter::CompleteAll();
  std::vector<const TypeInfo*> out;
  // byName is an ordered map, so the result is sorted by name.
  for (auto& [name, t] : TheStore().byName) out.push_back(t);
  return out;
}

// --- TypeInfo ---------------------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Comparing addresses is enough because a class has one stored TypeInfo. The walk starts at this
  // type, so a type is also itself.
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.Name() == name) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  for (const auto& o : operations_)
    if (o.Name() == name) return &o;
  return nullptr;
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
  return createComponent_ ? createComponent_() : nullptr;
}

std::shared_ptr<Asset> TypeInfo::CreateAsset() const {
  if (!createAsset_) return nullptr;
  auto a = createAsset_();
  return a;
}

// --- ValueType --------------------------------------------------------------------------------

namespace {
std::string ClassName(const std::type_info* t) {
  if (!t) return "?";
  if (*t == typeid(Component)) return "Component";
  if (const TypeInfo* info = Registry::Find(*t)) return info->Name();
  // A class that is not registered is still named in messages, by its C++ name without namespaces.
  return detail::ShortName(detail::Demangle(t->name()));
}
}  // namespace

std::string ValueType::Describe() const {
  switch (kind) {
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "integer";
    case ValueKind::Enum: return "enum (integer)";
    case ValueKind::Float: return "float";
    case ValueKind::Double: return "double";
    case ValueKind::String: return "string";
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Vector4: return "Vector4";
    case ValueKind::Quaternion: return "rotation (Euler degrees)";
    case ValueKind::Color: return "Color";
    // Recursion names nested lists too: a vector of float vectors reads "list of list of float".
    case ValueKind::List: return "list of " + element->Describe();
    case ValueKind::ObjectRef: return "reference to a scene object";
    case ValueKind::TransformRef: return "reference to a Transform";
    case ValueKind::ComponentRef: return "reference to " + ClassName(target);
    case ValueKind::Prefab: return "object template";
    case ValueKind::AssetRef: return "asset " + ClassName(target);
    case ValueKind::Record: return ClassName(target);
    case ValueKind::EventList: return "event list";
  }
  return "?";
}

// --- EventListBase ----------------------------------------------------------------------------

void EventListBase::InvokePersistent(const CallArgument& eventArg) const {
  if (calls_.empty()) return;
  const auto calls = calls_;  // a call may change the list
  for (const auto& call : calls) {
    // A live scene object takes precedence: the entry is finished here and its component target is
    // not looked at.
    if (SceneObject* o = call.object.Get()) {
      if (call.operation == "SetActive") {
        const CallArgument& a = call.eventArgument ? eventArg : call.argument;
        // An argument that holds no bool counts as false and so deactivates the object.
        o->SetActive(std::holds_alternative<bool>(a) && std::get<bool>(a));
      } else {
        Log::Error(fmt::format("Event list: scene objects have no operation '{}' ('{}')", call.operation, o->Path()));
      }
      continue;
    }
    Component* c = call.target.Get();
    // An entry whose target is unset or gone is skipped without a message.
    if (!c) continue;
    const TypeInfo* type = Registry::Of(*c);
    const OperationInfo* op = type ? type->FindOperation(call.operation) : nullptr;
    if (!op) {
      Log::Error(fmt::format("Event list on '{}': {} has no operation '{}'", c->GetSceneObject().Path(),
                             type ? type->Name() : std::string(c->TypeName()), call.operation));
      continue;
    }
    // The pointer must be that of the Component itself, since the registered call casts the void*
    // back to Component* before going down to the class.
    op->Call(static_cast<void*>(c), call.eventArgument ? eventArg : call.argument);
  }
}

// --- copies of hierarchies --------------------------------------------------------------------

namespace {

// Re-points every reference held in the value at `p` (of type `t`) that points into the
// original hierarchy.
void RepointValue(const ValueType& t, void* p, const CloneContext& ctx) {
  switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      // When the context finds no copy, the target lies outside the copied hierarchy and the
      // reference stays as it is. A cannon's reference to its own barrel moves to the new barrel;
      // one to a shared camera does not.
      if (Object* target = t.getRef(p))
        if (Object* copy = ctx.Find(target)) t.setRef(p, copy);
      break;
    case ValueKind::List:
      for (std::size_t i = 0, n = t.size(p); i < n; ++i) RepointValue(*t.element, t.at(p, i), ctx);
      break;
    case ValueKind::Record:
      // A record's fields are addressed from the record's own start, so `p` serves as their root,
      // and records inside lists work the same way.
      if (const TypeInfo* record = Registry::Find(*t.target))
        for (const FieldInfo& f : record->Fields()) RepointValue(f.Type(), f.Address(p), ctx);
      break;
    case ValueKind::EventList:
      for (PersistentCall& call : t.eventList(p)->MutablePersistentCalls()) {
        // Target and object are separate references, so each is checked on its own. The cast is
        // needed because the context returns a general Object.
        if (Component* c = call.target.Get())
          if (auto* copy = dynamic_cast<Component*>(ctx.Find(c))) call.target = copy;
        if (SceneObject* o = call.object.Get())
          if (auto* copy = dynamic_cast<SceneObject*>(ctx.Find(o))) call.object = copy;
      }
      break;
    // The other kinds hold no reference into the hierarchy that is handled here; a copy keeps the
    // template or asset of its original.
    default: break;
  }
}

void RepointComponent(Component& c, const CloneContext& ctx) {
  const TypeInfo* type = Registry::Of(c);
  // Without a registered type there is no field list to walk, so the component's references are
  // left alone.
  if (!type) return;
  for (const FieldInfo& f : type->Fields()) RepointValue(f.Type(), f.Address(c), ctx);
}

// The variable exists for its initializer, which installs the function during static
// initialization; the comma expression then yields true.
[[maybe_unused]] const bool g_repointerInstalled = (CloneContext::SetRepointer(&RepointComponent), true);

}  // namespace

}  // namespace engine
