/*
 * Converts registered fields to and from JSON, driven by type descriptions. ReadFields finds the
 * field for each JSON member and hands it to ReadValue, which writes straight into the object's
 * memory and recurses for lists and records; WriteFields and WriteValue go the other way.
 * References to scene objects pass through the caller's resolver or writer. Errors start at the
 * innermost value, and the enclosing levels add their names on the way out. A failed read is not
 * rolled back: what was stored before the error stays.
 */
#include "engine/assets/FieldJson.h"

#include "engine/assets/Resources.h"

#include <fmt/format.h>

namespace engine {

// Builds the path from the inside out. An error in "speed" of a list entry becomes "[1].speed",
// then "waves[1].speed" once the list's own field name is added: an index joins without a dot, a
// name with one.
void FieldError::Prefix(const std::string& outer) {
  if (field_.empty()) field_ = outer;
  else if (field_.front() == '[') field_ = outer + field_;
  else field_ = outer + "." + field_;
}

// Refuses any object it is asked for. A plain null reference never gets here, because
// ReadReference handles it first.
SceneObject& ReferenceResolver::ResolveObject(const Json&) {
  throw FieldError("", "references to scene objects are not possible in this file");
}

// An empty result is turned into a field error, so a caller that gets a value back can rely on it
// being a real prefab.
Prefab ReferenceResolver::ResolvePrefab(const std::string& name) {
  Prefab p = Resources::LoadPrefabOrThrow(name);
  if (!p) throw FieldError("", fmt::format("there is no prefab named '{}'", name));
  return p;
}

std::shared_ptr<Asset> ReferenceResolver::ResolveAsset(const std::string& name) {
  auto a = Resources::LoadAssetOrThrow(name);
  if (!a) throw FieldError("", fmt::format("there is no asset named '{}'", name));
  return a;
}

// With this implementation references to objects are written as null.
Json ReferenceWriter::WriteObject(const SceneObject&) { return nullptr; }

namespace json {

// The answers carry their article because they are dropped into the "expected ..., got ..."
// sentence. Signed and unsigned integers are told apart by the JSON library but not here.
std::string KindOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

namespace {

// The field is left empty because the place is not known at this depth; the catch blocks further
// out fill it in through Prefix.
[[noreturn]] void Expected(const std::string& what, const Json& got) {
  throw FieldError("", fmt::format("expected {}, got {}", what, KindOf(got)));
}

// The length must match exactly, so [1, 2] is refused for a Vector3 rather than padded. When a
// single entry is wrong, the message names the kind of that entry, not of the array.
template <int N>
glm::vec<N, float> ReadVector(const Json& v, const char* what) {
  if (!v.is_array() || v.size() != N) Expected(fmt::format("{} (an array of {} numbers)", what, N), v);
  glm::vec<N, float> out;
  for (int i = 0; i < N; ++i) {
    if (!v[static_cast<std::size_t>(i)].is_number())
      Expected(fmt::format("{} (an array of {} numbers)", what, N), v[static_cast<std::size_t>(i)]);
    out[i] = v[static_cast<std::size_t>(i)].get<float>();
  }
  return out;
}

template <int N>
Json WriteVector(const glm::vec<N, float>& v) {
  Json a = Json::array();
  for (int i = 0; i < N; ++i) a.push_back(v[i]);
  return a;
}

// Used for reading and writing alike, so writing a value can throw a FieldError too.
const TypeInfo& RecordType(const ValueType& type) {
  const TypeInfo* info = Registry::Find(*type.target);
  if (!info) throw FieldError("", fmt::format("the record type {} is not registered", type.Describe()));
  return *info;
}

// The component of `object` that `type` (a component reference) accepts; `index` picks among several.
void SetComponentRef(const ValueType& type, void* address, SceneObject& object, int index) {
  // Counts only the components the field accepts. With index 1 the first match raises seen to 1
  // and is passed over, and the second is taken; && keeps other components from being counted.
  int seen = 0;
  for (const auto& c : object.Components())
    if (type.accepts(c.get()) && seen++ == index) {
      type.setRef(address, c.get());
      return;
    }
  // The field is cleared before the throw, so it does not go on pointing at its former component.
  type.setRef(address, nullptr);
  throw FieldError("", index == 0 ? fmt::format("'{}' has no {}", object.Path(), type.Describe().substr(13))
                                  : fmt::format("'{}' has no {} number {}", object.Path(),
                                                type.Describe().substr(13), index));
}

// A reference is null, a bare target, or an object with "object" and an optional "index". The bare
// form means index 0, the first component that fits.
void ReadReference(const ValueType& type, void* address, const Json& v, ReferenceResolver& resolver) {
  if (v.is_null()) {
    type.setRef(address, nullptr);
    return;
  }
  const Json* target = &v;
  int index = 0;
  if (v.is_object()) {
    auto it = v.find("object");
    if (it == v.end()) throw FieldError("", "a reference object needs an \"object\" member");
    target = &*it;
    // The index matters for component references alone; for an object or transform field it is
    // checked for validity and then not used.
    if (auto ix = v.find("index"); ix != v.end()) {
      if (!ix->is_number_integer() || ix->get<int>() < 0) Expected("a component index (an integer >= 0)", *ix);
      index = ix->get<int>();
    }
  } else if (!v.is_number_integer() && !v.is_string() && !v.is_array()) {
    Expected("a reference (an object id, an id path or an object path)", v);
  }
  SceneObject& object = resolver.ResolveObject(*target);
  switch (type.kind) {
    case ValueKind::ObjectRef: type.setRef(address, &object); break;
    case ValueKind::TransformRef: type.setRef(address, &object.GetTransform()); break;
    default: SetComponentRef(type, address, object, index); break;
  }
}

// None stands for any JSON that cannot be an argument: null, arrays and objects.
ArgumentKind ArgumentOf(const Json& v) {
  if (v.is_boolean()) return ArgumentKind::Bool;
  if (v.is_number()) return ArgumentKind::Number;
  if (v.is_string()) return ArgumentKind::String;
  return ArgumentKind::None;
}

const char* ArgumentName(ArgumentKind k) {
  switch (k) {
    case ArgumentKind::None: return "no argument";
    case ArgumentKind::Number: return "a number";
    case ArgumentKind::Bool: return "a bool";
    case ArgumentKind::String: return "a string";
  }
  return "?";
}

// Checks the whole call against the registry while loading, so a misspelt operation or an argument
// of the wrong kind is reported with its place in the file. Nothing is added to a list here; the
// caller does that once the call has passed every check.
PersistentCall ReadCall(const Json& v, ReferenceResolver& resolver) {
  if (!v.is_object()) Expected("a call (an object with \"target\" and \"operation\")", v);
  auto target = v.find("target");
  auto operation = v.find("operation");
  if (target == v.end() || target->is_null()) throw FieldError("", "the call has no \"target\"");
  if (operation == v.end() || !operation->is_string()) throw FieldError("", "the call has no \"operation\" string");
  // The other members are optional, so without this check a misspelt "argument" would not be
  // noticed as such.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument" &&
        it.key() != "eventArgument")
      throw FieldError("", fmt::format("unknown member \"{}\" in a call", it.key()));
  SceneObject& object = resolver.ResolveObject(*target);
  const std::string opName = operation->get<std::string>();
  const TypeInfo* wanted = nullptr;
  if (auto c = v.find("component"); c != v.end()) {
    if (!c->is_string()) Expected("a component type name", *c);
    wanted = Registry::Find(c->get<std::string>());
    if (!wanted || wanted->Kind() != TypeKind::Component)
      throw FieldError("", fmt::format("unknown component type '{}'", c->get<std::string>()));
  }
  PersistentCall call;
  const OperationInfo* op = nullptr;
  // Takes the first component, in the object's order, that has the operation. A "component" member
  // narrows the search to that type and, through IsA, the types derived from it. Components whose
  // type is not registered are passed over.
  for (const auto& c : object.Components()) {
    const TypeInfo* t = Registry::Of(*c);
    if (!t || (wanted && !t->IsA(*wanted))) continue;
    if (const OperationInfo* o = t->FindOperation(opName)) {
      op = o;
      call.target = c.get();
      break;
    }
  }
  // Tried only after the search failed and when no component type was named, so a component that
  // registers its own SetActive takes precedence.
  if (!op && !wanted && opName == "SetActive") {
    // The object's own operation.
    static const OperationInfo setActive = [] {
      // Only its argument kind is used here, for the checks below; the call itself is aimed at the
      // object through call.object.
      return OperationInfo::Make("SetActive", ArgumentKind::Bool, [](void*, const CallArgument&) {});
    }();
    op = &setActive;
    call.object = &object;
  }
  if (!op)
    throw FieldError("", wanted ? fmt::format("'{}' has no {} with an operation '{}'", object.Path(), wanted->Name(), opName)
                                : fmt::format("no component of '{}' has an operation '{}'", object.Path(), opName));
  call.operation = opName;
  if (auto e = v.find("eventArgument"); e != v.end()) {
    if (!e->is_boolean()) Expected("a bool", *e);
    call.eventArgument = e->get<bool>();
  }
  // Stays None when the call has no "argument". The single comparison with the operation's kind at
  // the end then catches a missing, a surplus and a mistyped argument alike.
  ArgumentKind given = ArgumentKind::None;
  if (auto a = v.find("argument"); a != v.end()) {
    given = ArgumentOf(*a);
    if (given == ArgumentKind::None) Expected("an argument (a number, bool or string)", *a);
    if (given == ArgumentKind::Bool) call.argument = a->get<bool>();
    else if (given == ArgumentKind::Number) call.argument = a->get<double>();
    else call.argument = a->get<std::string>();
  }
  // The kind of value the event will pass is not known here, so the check is only that the
  // operation takes an argument at all.
  if (call.eventArgument) {
    if (given != ArgumentKind::None) throw FieldError("", "a call passes either \"argument\" or \"eventArgument\"");
    if (op->Argument() == ArgumentKind::None)
      throw FieldError("", fmt::format("operation '{}' takes no argument", opName));
  } else if (given != op->Argument()) {
    throw FieldError("", fmt::format("operation '{}' takes {}, the call gives {}", opName,
                                     ArgumentName(op->Argument()), ArgumentName(given)));
  }
  return call;
}

}  // namespace

// The address must point at a live value of exactly the type described, since the casts from void*
// are not checked. Apart from numbers, where a float or double field also takes an integer, JSON
// of another kind is refused rather than converted.
void ReadValue(const ValueType& type, void* address, const Json& v, ReferenceResolver& resolver) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (!v.is_boolean()) Expected("a bool", v);
      *static_cast<bool*>(address) = v.get<bool>();
      return;
    case ValueKind::Int:
    case ValueKind::Enum:
      if (!v.is_number_integer()) Expected(type.kind == ValueKind::Enum ? "an enum value (an integer)" : "an integer", v);
      // Large unsigned numbers are compared as unsigned first: 18446744073709551615 read as a long
      // long would come out as -1 and could pass the signed tests.
      if ((v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(type.maxInt)) ||
          v.get<long long>() < type.minInt || v.get<long long>() > type.maxInt)
        throw FieldError("", fmt::format("{} is out of range ({} to {})", v.dump(), type.minInt, type.maxInt));
      type.setInt(address, v.get<long long>());
      return;
    case ValueKind::Float:
      if (!v.is_number()) Expected("a number", v);
      *static_cast<float*>(address) = v.get<float>();
      return;
    case ValueKind::Double:
      if (!v.is_number()) Expected("a number", v);
      *static_cast<double*>(address) = v.get<double>();
      return;
    case ValueKind::String:
      if (!v.is_string()) Expected("a string", v);
      *static_cast<std::string*>(address) = v.get<std::string>();
      return;
    case ValueKind::Vector2: *static_cast<Vector2*>(address) = ReadVector<2>(v, "a Vector2"); return;
    case ValueKind::Vector3: *static_cast<Vector3*>(address) = ReadVector<3>(v, "a Vector3"); return;
    case ValueKind::Vector4: *static_cast<Vector4*>(address) = ReadVector<4>(v, "a Vector4"); return;
    // Files hold rotations as three Euler angles in degrees, not as four quaternion components.
    case ValueKind::Quaternion:
      *static_cast<Quaternion*>(address) = math::Euler(ReadVector<3>(v, "a rotation in Euler degrees"));
      return;
    case ValueKind::Color:
      // Three numbers mean an opaque colour, with alpha 1. Any other length goes to the
      // four-number reader, whose error message names both forms.
      if (v.is_array() && v.size() == 3) {
        const Vector3 c = ReadVector<3>(v, "a Color");
        *static_cast<Color*>(address) = Color(c.x, c.y, c.z, 1.0f);
      } else {
        *static_cast<Color*>(address) = Color::FromVector(ReadVector<4>(v, "a Color ([r, g, b] or [r, g, b, a])"));
      }
      return;
    case ValueKind::List: {
      if (!v.is_array()) Expected("an array", v);
      // Emptied before being sized, so entries start afresh. Otherwise a record in the list would
      // keep old values for the fields its JSON leaves out.
      type.resize(address, 0);
      type.resize(address, v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        try {
          ReadValue(*type.element, type.at(address, i), v[i], resolver);
        } catch (FieldError& e) {
          // Adds the position to the error, which is then rethrown as the same exception for the
          // next level to extend.
          e.Prefix(fmt::format("[{}]", i));
          throw;
        }
      }
      return;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: ReadReference(type, address, v, resolver); return;
    case ValueKind::Prefab: {
      auto& p = *static_cast<Prefab*>(address);
      if (v.is_null()) {
        p = Prefab();
      } else if (v.is_string()) {
        // A string names a prefab to load; an object with the single member "object" makes a
        // template from a scene object instead.
        p = resolver.ResolvePrefab(v.get<std::string>());
      } else if (v.is_object() && v.contains("object") && v.size() == 1) {
        p = Prefab::FromObject(resolver.ResolveObject(v["object"]));
      } else {
        Expected("an object template (a prefab name or {\"object\": reference})", v);
      }
      return;
    }
    case ValueKind::AssetRef: {
      if (v.is_null()) {
        type.setAsset(address, nullptr);
        return;
      }
      if (!v.is_string()) Expected("an asset name", v);
      auto asset = resolver.ResolveAsset(v.get<std::string>());
      // The asset was found by name alone, so its type is tested only here; setAsset returns false
      // when the field cannot hold it.
      if (!type.setAsset(address, asset)) {
        const TypeInfo* got = Registry::Of(*asset);
        throw FieldError("", fmt::format("asset '{}' is a {}, not a {}", v.get<std::string>(),
                                         got ? got->Name() : "?", type.Describe().substr(6)));
      }
      return;
    }
    case ValueKind::Record: {
      if (!v.is_object()) Expected(fmt::format("a {} (an object)", type.Describe()), v);
      // Fields that the JSON leaves out keep the value they already have.
      ReadFields(RecordType(type), address, v, resolver);
      return;
    }
    case ValueKind::EventList: {
      if (!v.is_array()) Expected("an event list (an array of calls)", v);
      EventListBase& list = *type.eventList(address);
      // The file's calls replace the persistent ones rather than adding to them. Listeners added
      // by code are kept elsewhere and stay.
      list.ClearPersistentCalls();
      for (std::size_t i = 0; i < v.size(); ++i) {
        try {
          list.AddPersistentCall(ReadCall(v[i], resolver));
        } catch (FieldError& e) {
          e.Prefix(fmt::format("[{}]", i));
          throw;
        }
      }
      return;
    }
  }
}

namespace {
bool IsEmptyReference(const ValueType& t, const void* address);

// Looks at the direct entries of a list and does nothing for other kinds of field. An empty third
// entry is reported as "[2]", which ReadFields extends to the form "targets[2]".
void CheckEntries(const ValueType& list, void* address) {
  if (list.kind != ValueKind::List) return;
  for (std::size_t i = 0, n = list.size(address); i < n; ++i)
    if (IsEmptyReference(*list.element, list.at(address, i)))
      throw FieldError(fmt::format("[{}]", i), "the entry is empty (null); every entry must be set");
}
}  // namespace

// Goes through the members of the JSON, not the fields of the type, so a field that is absent is
// not touched and not reported. Use MissingRequired afterwards to find required fields that are
// still empty.
void ReadFields(const TypeInfo& type, void* root, const Json& fields, ReferenceResolver& resolver) {
  if (!fields.is_object()) Expected("an object of fields", fields);
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    // Thrown outside the try block because it already carries the key; inside it, Prefix would add
    // the key a second time.
    if (!f) throw FieldError(it.key(), fmt::format("{} has no field '{}'", type.Name(), it.key()));
    try {
      const Json& v = it.value();
      // A limit declared on the field itself, tested before ReadValue so that an integer outside
      // it is never stored. ReadValue then applies the limits of the type.
      if (f->HasRange() && v.is_number_integer() &&
          ((v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(f->MaxInt())) ||
           v.get<long long>() < f->MinInt() || v.get<long long>() > f->MaxInt()))
        throw FieldError("", fmt::format("{} is out of range ({} to {})", v.dump(), f->MinInt(), f->MaxInt()));
      ReadValue(f->Type(), f->Address(root), v, resolver);
      // Runs after the value is stored, as it inspects the finished list and not the JSON.
      if (f->EntriesRequired()) CheckEntries(f->Type(), f->Address(root));
    } catch (FieldError& e) {
      e.Prefix(it.key());
      throw;
    }
  }
}

namespace {
// Says what "not set" means for each kind. An empty string or list counts as empty; numbers,
// bools, vectors and records have no such state, so marking them required has no effect in
// MissingRequired.
bool IsEmptyReference(const ValueType& t, const void* address) {
  switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: return t.getRef(address) == nullptr;
    case ValueKind::Prefab: return !*static_cast<const Prefab*>(address);
    case ValueKind::AssetRef: return t.getAsset(address) == nullptr;
    case ValueKind::String: return static_cast<const std::string*>(address)->empty();
    case ValueKind::List: return t.size(address) == 0;
    default: return false;
  }
}
}  // namespace

// Returns the first required field that is empty, in the order of the type's fields, or null when
// there is none.
const FieldInfo* MissingRequired(const TypeInfo& type, const void* root) {
  for (const auto& f : type.Fields())
    if (f.IsRequired() && IsEmptyReference(f.Type(), f.Address(root))) return &f;
  return nullptr;
}

// Produces the forms that ReadValue takes, so the two switches have to be changed together when a
// kind is added or its JSON changes.
Json WriteValue(const ValueType& type, const void* address, ReferenceWriter& writer) {
  // Some of the type's accessors take a non-const pointer; the value is only read through it.
  void* a = const_cast<void*>(address);
  switch (type.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(address);
    case ValueKind::Int:
    case ValueKind::Enum: return type.getInt(address);
    case ValueKind::Float: return *static_cast<const float*>(address);
    case ValueKind::Double: return *static_cast<const double*>(address);
    case ValueKind::String: return *static_cast<const std::string*>(address);
    case ValueKind::Vector2: return WriteVector<2>(*static_cast<const Vector2*>(address));
    case ValueKind::Vector3: return WriteVector<3>(*static_cast<const Vector3*>(address));
    case ValueKind::Vector4: return WriteVector<4>(*static_cast<const Vector4*>(address));
    // Many sets of angles describe one rotation, so those written may differ from those once read
    // while meaning the same.
    case ValueKind::Quaternion: return WriteVector<3>(math::ToEuler(*static_cast<const Quaternion*>(address)));
    case ValueKind::Color: return WriteVector<4>(static_cast<const Color*>(address)->ToVector());
    case ValueKind::List: {
      Json out = Json::array();
      const std::size_t n = type.size(address);
      for (std::size_t i = 0; i < n; ++i) out.push_back(WriteValue(*type.element, type.at(a, i), writer));
      return out;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: {
      Object* o = type.getRef(address);
      if (!o) return nullptr;
      // A reference holds either a scene object or a component, which is why the cast below needs
      // no test.
      if (auto* so = dynamic_cast<SceneObject*>(o)) return writer.WriteObject(*so);
      auto* c = static_cast<Component*>(o);
      Json ref = writer.WriteObject(c->GetSceneObject());
      // A transform is found again from its object alone, so only component references go on to
      // need an index.
      if (type.kind != ValueKind::ComponentRef || ref.is_null()) return ref;
      // Mirrors the counting in SetComponentRef: when two accepted components come before this
      // one, index 2 is written. The first match is written without an index, in the short form.
      int index = 0;  // components before it that the same field would also take
      for (const auto& other : c->GetSceneObject().Components()) {
        if (other.get() == c) break;
        if (type.accepts(other.get())) ++index;
      }
      if (index == 0) return ref;
      return Json{{"object", ref}, {"index", index}};
    }
    case ValueKind::Prefab: {
      const auto& p = *static_cast<const Prefab*>(address);
      if (!p) return nullptr;
      // A template taken from a scene object has to be written as a reference, a loaded prefab by
      // its name.
      if (p.IsSceneObject()) return Json{{"object", writer.WriteObject(*p.Root())}};
      return p.Name();
    }
    case ValueKind::AssetRef: {
      auto asset = type.getAsset(address);
      return asset ? Json(asset->Name()) : Json(nullptr);
    }
    case ValueKind::Record: return WriteFields(RecordType(type), address, writer);
    case ValueKind::EventList: {
      Json out = Json::array();
      for (const auto& call : type.eventList(a)->PersistentCalls()) {
        Component* c = call.target.Get();
        SceneObject* o = call.object.Get();
        // Calls whose target is gone are dropped, so the written list can be shorter than the one
        // in memory.
        if (!c && !o) continue;
        Json j;
        j["target"] = writer.WriteObject(o ? *o : c->GetSceneObject());
        // Naming the type makes ReadCall look at components of that type only, and not at another
        // one on the object with an operation of the same name.
        if (c)
          if (const TypeInfo* t = Registry::Of(*c)) j["component"] = t->Name();
        j["operation"] = call.operation;
        // At most one of the two members is written, because ReadCall refuses a call that has
        // both. A call without an argument gets neither.
        if (call.eventArgument) j["eventArgument"] = true;
        else if (auto* d = std::get_if<double>(&call.argument)) j["argument"] = *d;
        else if (auto* b = std::get_if<bool>(&call.argument)) j["argument"] = *b;
        else if (auto* s = std::get_if<std::string>(&call.argument)) j["argument"] = *s;
        out.push_back(std::move(j));
      }
      return out;
    }
  }
  return nullptr;
}

// Writes every registered field, including those that still hold their default value.
Json WriteFields(const TypeInfo& type, const void* root, ReferenceWriter& writer) {
  Json out = Json::object();
  for (const auto& f : type.Fields()) out[f.Name()] = WriteValue(f.Type(), f.Address(root), writer);
  return out;
}

}  // namespace json
}  // namespace engine
