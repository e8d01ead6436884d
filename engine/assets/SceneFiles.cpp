#include "engine/assets/SceneFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/assets/FieldJson.h"
#include "engine/assets/PathIndex.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/inject/Injector.h"

#include <fmt/format.h>
#include <glm/gtc/epsilon.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <type_traits>

// The web page leaves the scenes of the levels after the first out of its data file and serves
// each under a name of its own (tools/web/publish.py); the game fetches one into place the first
// time it opens it. Natively every scene is a file.
#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, SalvoLaterHas, (const char* relative), {
  return Module.salvoLater && Object.prototype.hasOwnProperty.call(Module.salvoLater, UTF8ToString(relative)) ? 1 : 0;
});
// Fetches the file and writes it to `path`: 0 when it came, else the HTTP status (or -1).
EM_JS(int, SalvoLaterFetch, (const char* relative, const char* path), {
  var url = Module.salvoLater && Module.salvoLater[UTF8ToString(relative)];
  if (!url) return -1;
  try {
    var request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.send(null);
    if (request.status !== 200) return request.status || -1;
    FS.writeFile(UTF8ToString(path), request.responseText);
    return 0;
  } catch (e) {
    return -1;
  }
});
// clang-format on
#endif

namespace engine {

namespace {

using IdPath = std::vector<long long>;
using IndexPath = std::vector<std::size_t>;

// Ids of a loaded prefab: inner id path -> child indices from its root.
std::map<std::string, std::map<IdPath, IndexPath>>& PrefabIds() {
  // Paths of child indices are stored rather than pointers, because they hold for any copy of the
  // template. An object with id 2 that is the root's second child is kept as {2} -> {1}.
  static std::map<std::string, std::map<IdPath, IndexPath>> ids;
  return ids;
}

Json Parse(const std::string& text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    std::string why = e.what();
    // The JSON library starts its messages with a tag such as "[json.exception.parse_error.101] ".
    // When the tag is there, the text after "] " is kept; p + 2 skips the bracket and the space.
    if (auto p = why.find("] "); why.rfind("[json.exception", 0) == 0 && p != std::string::npos) why = why.substr(p + 2);
    throw Error(fmt::format("{}: not valid JSON ({})", file, why));
  }
}

// Writes an id as it would appear in a file: {5} becomes 5, and {5, 2} becomes [5, 2].
std::string IdText(const IdPath& id) {
  if (id.size() == 1) return std::to_string(id[0]);
  std::string s = "[";
  for (std::size_t i = 0; i < id.size(); ++i) s += (i ? ", " : "") + std::to_string(id[i]);
  return s + "]";
}

// Climbs from `o` to `root`, putting each position in front of those found so far. For the first
// child of the root's third child it finds 0, then 2, and returns {2, 0}. The root itself gives an
// empty path.
IndexPath IndexFrom(const SceneObject& root, const SceneObject& o) {
  IndexPath out;
  for (const SceneObject* p = &o; p != &root && p->Parent(); p = p->Parent()) {
    const auto& siblings = p->Parent()->Children();
    for (std::size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == p) out.insert(out.begin(), i);
  }
  return out;
}

// The reverse of IndexFrom: an empty path gives the root, and a step without a child gives null.
SceneObject* Follow(SceneObject& root, const IndexPath& path) {
  SceneObject* o = &root;
  for (std::size_t i : path) {
    o = o->Child(i);
    if (!o) return nullptr;
  }
  return o;
}

// Reads one file's objects into a scene (the scene being built, or a scratch scene for a prefab).
class FileReader final : public ReferenceResolver {
 public:
  FileReader(std::string file, Scene& scene, bool prefab) : file_(std::move(file)), scene_(scene), prefab_(prefab) {}

  // Deeper hierarchies than this are refused (the readers and the lifecycle walk them recursively).
  static constexpr int kMaxDepth = 128;

  // Creates one object and, through recursion, its children. Component fields and overrides are
  // only queued here, since they may refer to objects not yet created; they wait for Finish. The
  // JSON must therefore stay alive and unchanged until Finish returns, as the queues point into
  // it.
  SceneObject& ReadObject(const Json& j, Transform* parent, const std::string& where, int depth = 0) {
    // The top object has depth 0, so depths 0 to 127 pass and the 128 levels of kMaxDepth are
    // allowed.
    if (depth >= kMaxDepth) Fail(where, fmt::format("objects nest deeper than {} levels", kMaxDepth));
    if (!j.is_object()) Fail(where, fmt::format("an object must be a JSON object, got {}", json::KindOf(j)));
    const bool instance = j.contains("prefab");
    static const std::set<std::string> plainKeys{"id", "name", "active", "layer", "transform", "components", "children"};
    static const std::set<std::string> instanceKeys{"id", "prefab", "name", "active", "layer", "transform", "overrides", "children"};
    // This fallback is settled before any checks so that error messages can name the object. A
    // plain object without "name" really is called "Object", while an unnamed instance keeps the
    // name its template root carries.
    std::string name = instance && j["prefab"].is_string() ? j["prefab"].get<std::string>() : "Object";
    if (auto n = j.find("name"); n != j.end()) {
      if (!n->is_string()) Fail(where, fmt::format("\"name\" must be a string, got {}", json::KindOf(*n)));
      name = n->get<std::string>();
    }
    const std::string here = where.empty() ? name : where + "/" + name;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!(instance ? instanceKeys : plainKeys).count(it.key()))
        Fail(here, instance && it.key() == "components"
                       ? "a prefab instance has no \"components\"; change its fields with \"overrides\""
                       : fmt::format("unknown member \"{}\"", it.key()));

    SceneObject* made = nullptr;
    std::string prefabName;
    if (instance) {
      const Json& p = j["prefab"];
      if (!p.is_string()) Fail(here, fmt::format("\"prefab\" must be a prefab name, got {}", json::KindOf(p)));
      prefabName = p.get<std::string>();
      Prefab prefab;
      try {
        // The first use of a prefab reads its file right here, inside the reading of the outer
        // file. That also fills the prefab's entry in PrefabIds, which the id step below relies
        // on.
        prefab = Resources::LoadPrefabOrThrow(prefabName);
      } catch (const Error& e) {
        Fail(here, fmt::format("prefab '{}' does not load: {}", prefabName, e.what()));
      }
      if (!prefab) Fail(here, fmt::format("there is no prefab named '{}'", prefabName));
      // Each instance gets its own copy of the template, so changes to it do not reach the cached
      // prefab or other instances.
      made = &scene_.Adopt(prefab.Root()->CloneDetached(), parent);
      if (j.contains("name")) made->SetName(name);
    } else {
      made = &scene_.CreateObject(name, parent);
    }
    SceneObject& o = *made;
    // Set before the children are read, so for a prefab file it is the file's root and not one of
    // the inner objects.
    if (!root_) root_ = &o;

    IdPath id;
    if (auto i = j.find("id"); i != j.end()) {
      if (!i->is_number_integer()) Fail(o.Path(), fmt::format("\"id\" must be an integer, got {}", json::KindOf(*i)));
      id = {i->get<long long>()};
      Register(id, o);
      // Makes the prefab's inner objects reachable under the instance's id. If the instance has id
      // 5 and the prefab an object with id 2, that object is registered as {5, 2}. Nesting adds a
      // number per level, such as {5, 7, 3}. This runs before "children" is read, while the copy
      // holds just what the template gave it, so the index paths fit.
      if (instance)
        for (const auto& [inner, index] : PrefabIds()[prefabName]) {
          IdPath full = id;
          full.insert(full.end(), inner.begin(), inner.end());
          if (SceneObject* target = Follow(o, index)) Register(full, *target);
        }
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (!a->is_boolean()) Fail(o.Path(), fmt::format("\"active\" must be a bool, got {}", json::KindOf(*a)));
      o.SetActive(a->get<bool>());
    }
    if (auto l = j.find("layer"); l != j.end()) {
      // The range is tested on a long long, before the value is narrowed to int.
      if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31)
        Fail(o.Path(), "\"layer\" must be an integer from 0 to 31");
      o.SetLayer(l->get<int>());
    }
    if (auto t = j.find("transform"); t != j.end()) ReadTransform(o, *t);

    if (auto cs = j.find("components"); cs != j.end()) {
      if (!cs->is_array()) Fail(o.Path(), "\"components\" must be an array");
      for (const Json& c : *cs) ReadComponent(o, c);
    }
    if (instance) {
      if (auto ov = j.find("overrides"); ov != j.end()) {
        if (!ov->is_array()) Fail(o.Path(), "\"overrides\" must be an array");
        // Override targets are looked up by paths that begin with the instance's id, so without
        // one the inner objects were never registered. An empty list needs no lookup and is
        // accepted.
        if (id.empty() && !ov->empty()) Fail(o.Path(), "a prefab instance with overrides needs an \"id\"");
        overrides_.push_back({&o, &*ov, id});
      }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) Fail(o.Path(), "\"children\" must be an array");
      for (const Json& c : *ch) ReadObject(c, &o.GetTransform(), o.Path(), depth + 1);
    }
    return o;
  }

  // Fields, then overrides, then the required references of everything made.
  void Finish(const std::vector<SceneObject*>& roots) {
    // All objects of the file exist and have their ids by now, so references resolve in either
    // direction. Overrides run in file order, so when two set the same field the later one stays.
    // The check for required references comes last and sees the final values.
    for (const auto& p : pending_) ReadComponentFields(*p.component, *p.type, *p.fields);
    for (const auto& ov : overrides_)
      for (const Json& entry : *ov.list) ApplyOverride(*ov.instance, ov.id, entry);
    for (SceneObject* r : roots) CheckRequired(*r);
  }

  // Inner ids of the file, as child index paths from `root` (for prefab files).
  std::map<IdPath, IndexPath> IdsFrom(const SceneObject& root) const {
    std::map<IdPath, IndexPath> out;
    // The ids of nested instances are in ids_ too, so a prefab passes on the paths into the
    // prefabs it contains.
    for (const auto& [id, o] : ids_) out[id] = IndexFrom(root, *o);
    return out;
  }

  // Accepts three forms: 5 is the object with id 5, [5, 2] is the inner object 2 of instance 5,
  // and a string is an object path. [5] means the same as 5. The errors leave the field name
  // empty, because this method does not know which field holds the reference.
  SceneObject& ResolveObject(const Json& ref) override {
    if (ref.is_number_integer()) return ById({ref.get<long long>()});
    if (ref.is_array()) {
      IdPath id;
      for (const Json& part : ref) {
        if (!part.is_number_integer()) throw FieldError("", "an id path is an array of integers");
        id.push_back(part.get<long long>());
      }
      if (id.empty()) throw FieldError("", "an id path is an array of integers");
      return ById(id);
    }
    if (ref.is_string()) {
      const std::string path = ref.get<std::string>();
      SceneObject* o = nullptr;
      // Every object of the file exists by now (references are resolved after reading).
      if (prefab_) {
        // A prefab's paths are searched below its own root, while a scene's paths are searched in
        // the whole scene.
        if (root_) o = paths_.FindBelow(*root_, path);
      } else {
        o = paths_.FindInScene(scene_, path);
      }
      if (!o) throw FieldError("", fmt::format("no object at the path '{}' in this file", path));
      return *o;
    }
    throw FieldError("", fmt::format("expected a reference (an object id, an id path or an object path), got {}",
                                     json::KindOf(ref)));
  }

 private:
  // Fields of one component, waiting for Finish. `fields` points into the parsed document and does
  // not own it.
  struct Pending {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
  };
  // The override list of one instance, with the instance's id path, which is put in front of the
  // inner ids that the entries name.
  struct Override {
    SceneObject* instance;
    const Json* list;
    IdPath id;
  };

  [[noreturn]] void Fail(const std::string& object, const std::string& message) const {
    throw Error(fmt::format("{}: object '{}': {}", file_, object.empty() ? "(top)" : object, message));
  }
  [[noreturn]] void FailField(const SceneObject& o, const std::string& component, const std::string& field,
                              const std::string& message) const {
    throw Error(fmt::format("{}: object '{}', component {}, field '{}': {}", file_, o.Path(), component, field, message));
  }

  void Register(const IdPath& id, SceneObject& o) {
    // emplace leaves an existing entry alone, so on a duplicate `it` still points to the first
    // owner and the message can name both objects.
    auto [it, fresh] = ids_.emplace(id, &o);
    if (!fresh) Fail(o.Path(), fmt::format("the id {} is used twice (also by '{}')", IdText(id), it->second->Path()));
  }

  SceneObject& ById(const IdPath& id) {
    auto it = ids_.find(id);
    if (it == ids_.end()) throw FieldError("", fmt::format("no object with the id {} in this file", IdText(id)));
    return *it->second;
  }

  // Sets only the members present. An override that gives just "position" therefore keeps the
  // rotation and scale the template had.
  void ReadTransform(SceneObject& o, const Json& t) {
    if (!t.is_object()) Fail(o.Path(), "\"transform\" must be an object");
    Transform& tr = o.GetTransform();
    for (auto it = t.begin(); it != t.end(); ++it) {
      try {
        if (it.key() == "position" || it.key() == "scale") {
          Vector3 v;
          json::ReadValue(ValueTypeOf<Vector3>(), &v, it.value(), *this);
          if (it.key() == "position") tr.SetLocalPosition(v);
          else tr.SetLocalScale(v);
        } else if (it.key() == "rotation") {
          Quaternion q;
          json::ReadValue(ValueTypeOf<Quaternion>(), &q, it.value(), *this);
          tr.SetLocalRotation(q);
        } else {
          throw FieldError("", fmt::format("unknown member \"{}\" (a transform has position, rotation, scale)", it.key()));
        }
      } catch (const FieldError& e) {
        // The member's key goes in front of the field reported by the value reader, so the message
        // says which part of the transform is wrong.
        FailField(o, "Transform", e.Field().empty() ? it.key() : it.key() + e.Field(), e.what());
      }
    }
  }

  // Creates and attaches the component at once but queues its fields. "enabled" holds no
  // reference, so it can be set straight away.
  void ReadComponent(SceneObject& o, const Json& c) {
    if (!c.is_object()) Fail(o.Path(), fmt::format("a component must be a JSON object, got {}", json::KindOf(c)));
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) Fail(o.Path(), "a component has no \"type\" string");
    const std::string typeName = type->get<std::string>();
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        Fail(o.Path(), fmt::format("component {}: unknown member \"{}\"", typeName, it.key()));
    const TypeInfo* info = Registry::Find(typeName);
    if (!info || info->Kind() != TypeKind::Component) Fail(o.Path(), fmt::format("unknown component type '{}'", typeName));
    auto made = info->CreateComponent();
    if (!made) Fail(o.Path(), fmt::format("component type '{}' is abstract and cannot be placed", typeName));
    Component& comp = o.AddComponent(std::move(made));
    if (auto e = c.find("enabled"); e != c.end()) {
      if (!e->is_boolean()) FailField(o, typeName, "enabled", fmt::format("expected a bool, got {}", json::KindOf(*e)));
      comp.SetEnabled(e->get<bool>());
    }
    if (auto f = c.find("fields"); f != c.end()) pending_.push_back({&comp, info, &*f});
  }

  void ReadComponentFields(Component& c, const TypeInfo& type, const Json& fields) {
    if (!fields.is_object())
      Fail(c.GetSceneObject().Path(), fmt::format("component {}: \"fields\" must be an object", type.Name()));
    try {
      json::ReadFields(type, static_cast<Component*>(&c), fields, *this);
    } catch (const FieldError& e) {
      FailField(c.GetSceneObject(), type.Name(), e.Field(), e.what());
    }
  }

  void ApplyOverride(SceneObject& instance, const IdPath& id, const Json& entry) {
    if (!entry.is_object()) Fail(instance.Path(), "an override must be a JSON object");
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "object" && it.key() != "active" && it.key() != "transform" && it.key() != "component" &&
          it.key() != "index" && it.key() != "enabled" && it.key() != "fields")
        Fail(instance.Path(), fmt::format("unknown member \"{}\" in an override", it.key()));
    SceneObject* target = &instance;
    if (auto o = entry.find("object"); o != entry.end()) {
      IdPath full = id;
      if (o->is_number_integer()) {
        full.push_back(o->get<long long>());
      } else if (o->is_array() && !o->empty()) {
        for (const Json& part : *o) {
          if (!part.is_number_integer()) Fail(instance.Path(), "an override's \"object\" is an inner id or id path");
          full.push_back(part.get<long long>());
        }
      } else {
        Fail(instance.Path(), "an override's \"object\" is an inner id or id path");
      }
      auto found = ids_.find(full);
      if (found == ids_.end())
        Fail(instance.Path(), fmt::format("the override names the inner id {}, which the prefab does not have",
                                          IdText(IdPath(full.begin() + static_cast<long>(id.size()), full.end()))));
      target = found->second;
    }
    if (auto a = entry.find("active"); a != entry.end()) {
      if (!a->is_boolean()) Fail(target->Path(), "\"active\" must be a bool");
      target->SetActive(a->get<bool>());
    }
    if (auto t = entry.find("transform"); t != entry.end()) ReadTransform(*target, *t);
    auto comp = entry.find("component");
    auto fields = entry.find("fields");
    auto enabled = entry.find("enabled");
    if (comp == entry.end() && fields == entry.end() && enabled == entry.end()) return;
    if (comp == entry.end() || !comp->is_string() || (fields == entry.end() && enabled == entry.end()))
      Fail(target->Path(), "an override of a component needs \"component\" (a type name) and \"fields\" or \"enabled\"");
    if (enabled != entry.end() && !enabled->is_boolean()) Fail(target->Path(), "\"enabled\" must be a bool");
    const TypeInfo* type = Registry::Find(comp->get<std::string>());
    if (!type || type->Kind() != TypeKind::Component)
      Fail(target->Path(), fmt::format("unknown component type '{}'", comp->get<std::string>()));
    int index = 0;
    if (auto ix = entry.find("index"); ix != entry.end()) {
      if (!ix->is_number_integer() || ix->get<int>() < 0) Fail(target->Path(), "\"index\" must be an integer >= 0");
      index = ix->get<int>();
    }
    Component* found = nullptr;
    int seen = 0;
    for (const auto& c : target->Components())
      if (const TypeInfo* t = Registry::Of(*c); t && t->IsA(*type) && seen++ == index) {
        found = c.get();
        break;
      }
    if (!found) Fail(target->Path(), fmt::format("the override names a {} that the object does not have", type->Name()));
    if (enabled != entry.end()) found->SetEnabled(enabled->get<bool>());
    if (fields != entry.end()) ReadComponentFields(*found, *Registry::Of(*found), *fields);
  }

  void CheckRequired(SceneObject& o) {
    for (const auto& c : o.Components()) {
      const TypeInfo* t = Registry::Of(*c);
      // A component without a registered type has no field list to check.
      if (!t) continue;
      if (const FieldInfo* f = json::MissingRequired(*t, static_cast<Component*>(c.get())))
        FailField(o, t->Name(), f->Name(), "a required reference is not set");
    }
    for (const auto& ch : o.Children()) CheckRequired(*ch);
  }

  std::string file_;
  Scene& scene_;
  bool prefab_;
  SceneObject* root_ = nullptr;
  // An instance with an id appears here under its own path and again under one path for each inner
  // id it brings along.
  std::map<IdPath, SceneObject*> ids_;
  PathIndex paths_;
  std::vector<Pending> pending_;
  std::vector<Override> overrides_;
};

// Loaded templates hold components; they go with the engine that loaded them, before the
// modules created earlier (the module list is emptied last to first).
struct ResourceLifetime final : Module {
  explicit ResourceLifetime(Engine&) {}
  ~ResourceLifetime() override { Resources::Clear(); }
};

// Installed as the prefab reader and called by LoadPrefabOrThrow, which stores the result. The
// engine is needed because the temporary scene belongs to one.
Prefab ReadPrefabFile(const std::filesystem::path& file, const std::string& name) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) throw Error(fmt::format("{}: prefabs are read only while an engine exists", file.string()));
  // Puts the cleanup module into the engine before a template is built, so the cached templates
  // are dropped when that engine goes.
  engine->GetModule<ResourceLifetime>();
  const std::string label = file.string();
  const Json doc = Parse(Resources::ReadText(file), label);
  if (!doc.is_object() || !doc.contains("root") || doc.size() != 1)
    throw Error(fmt::format("{}: a prefab file holds one object with one member, \"root\"", label));
  // Built in a scratch scene that never opens, then copied out detached.
  Scene scratch(*engine, "prefab " + name, -1);
  FileReader reader(label, scratch, true);
  SceneObject& root = reader.ReadObject(doc["root"], nullptr, "");
  reader.Finish({&root});
  // The copy is made after Finish, so the template carries its final fields. The scratch scene and
  // `root` end with this function, so the copy and the ids must both be taken before it returns.
  std::shared_ptr<const SceneObject> detached = root.CloneDetached();
  PrefabIds()[name] = reader.IdsFrom(root);
  return Prefab(std::move(detached), name);
}

// The constant exists for its initializer: the comma operator runs the call during static
// initialization and then yields true.
const bool kPrefabReaderInstalled = (Resources::SetPrefabReader(&ReadPrefabFile), true);

// --- writing ----------------------------------------------------------------------------------

glm::vec4 ToVec4(const Vector3& v) { return {v, 0.0f}; }
glm::vec4 ToVec4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// The members of `t`'s local pose that differ from `than`'s (from identity without it). A
// member that `file` (the transform as a file had it) gives for exactly this value is kept as
// written there, so that writing back does not move a turn written in degrees by a rounding.
Json TransformJson(const Transform& t, const Transform* than, ReferenceWriter& w, const Json* file = nullptr) {
  const Vector3 position = than ? than->LocalPosition() : Vector3(0.0f);
  const Quaternion rotation = than ? than->LocalRotation() : Quaternion(1, 0, 0, 0);
  const Vector3 scale = than ? than->LocalScale() : Vector3(1.0f);
  auto member = [&](const char* key, const auto& value) {
    using V = std::decay_t<decltype(value)>;
    if (file && file->is_object() && file->contains(key)) {
      V read{};
      ReferenceResolver none;
      try {
        json::ReadValue(ValueTypeOf<V>(), &read, (*file)[key], none);
        // Within float noise: a transform keeps its rotation normalised, so the file's own
        // value reads back to what the object holds.
        if (glm::all(glm::epsilonEqual(ToVec4(read), ToVec4(value), 1e-6f))) return (*file)[key];
      } catch (const std::exception&) {
      }
    }
    return json::WriteValue(ValueTypeOf<V>(), &value, w);
  };
  Json tr = Json::object();
  if (t.LocalPosition() != position) tr["position"] = member("position", t.LocalPosition());
  if (t.LocalRotation() != rotation) tr["rotation"] = member("rotation", t.LocalRotation());
  if (t.LocalScale() != scale) tr["scale"] = member("scale", t.LocalScale());
  return tr;
}

const TypeInfo& WrittenType(const SceneObject& o, const Component& c) {
  const TypeInfo* type = Registry::Of(c);
  if (!type) throw Error(fmt::format("'{}': component {} is not registered and cannot be written", o.Path(), c.TypeName()));
  return *type;
}

// Every component of `o` but its transform, with all its registered fields.
Json ComponentsJson(const SceneObject& o, ReferenceWriter& w) {
  Json comps = Json::array();
  for (const auto& c : o.Components()) {
    if (c.get() == &o.GetTransform()) continue;
    const TypeInfo& type = WrittenType(o, *c);
    Json cj;
    cj["type"] = type.Name();
    if (!c->Enabled()) cj["enabled"] = false;
    Json fields = json::WriteFields(type, static_cast<const Component*>(c.get()), w);
    if (!fields.empty()) cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  return comps;
}

class FileWriter final : public ReferenceWriter {
 public:
  void Number(const SceneObject& o) {
    ids_[&o] = next_++;
    for (const auto& ch : o.Children()) Number(*ch);
  }
  Json WriteObject(const SceneObject& o) override {
    auto it = ids_.find(&o);
    return it == ids_.end() ? Json(nullptr) : Json(it->second);
  }
  Json Object(const SceneObject& o) {
    Json j;
    j["id"] = ids_.at(&o);
    j["name"] = o.Name();
    if (!o.ActiveSelf()) j["active"] = false;
    if (o.Layer() != 0) j["layer"] = o.Layer();
    if (Json tr = TransformJson(o.GetTransform(), nullptr, *this); !tr.empty()) j["transform"] = std::move(tr);
    if (Json comps = ComponentsJson(o, *this); !comps.empty()) j["components"] = std::move(comps);
    if (o.ChildCount()) {
      Json ch = Json::array();
      for (const auto& c : o.Children()) ch.push_back(Object(*c));
      j["children"] = std::move(ch);
    }
    return j;
  }

 private:
  std::map<const SceneObject*, long long> ids_;
  long long next_ = 1;
};


// Writes a scene back over the file it was read from (SceneFiles::WriteSceneOver). Pass one
// gives every object of the file its reference (its own id, a new one, or an id path into a
// prefab instance); pass two writes the objects, instances as their prefab plus overrides.
class OverWriter final : public ReferenceWriter {
 public:
  OverWriter(std::string file, long long nextId) : file_(std::move(file)), next_(nextId) {}

  Json WriteObject(const SceneObject& o) override {
    if (auto it = refs_.find(&o); it != refs_.end()) return it->second;
    // An object of an instance that its prefab gives no id: found by its path.
    if (inInstance_.count(&o)) return Json(o.Path());
    return Json(nullptr);
  }

  void Map(const Json& original, const std::vector<std::unique_ptr<SceneObject>>& live, std::size_t from) {
    for (const auto& [j, o] : Match(original, live, from)) MapObject(*j, *o);
  }

  Json Emit(const Json& original, const std::vector<std::unique_ptr<SceneObject>>& live, std::size_t from) {
    Json out = Json::array();
    for (const auto& [j, o] : Match(original, live, from)) out.push_back(EmitObject(*j, *o));
    return out;
  }

 private:
  using Pairs = std::vector<std::pair<const Json*, const SceneObject*>>;

  // Each object of `original` takes the first live one of its name not yet taken (from `from` on).
  static Pairs Match(const Json& original, const std::vector<std::unique_ptr<SceneObject>>& live, std::size_t from) {
    Pairs out;
    if (!original.is_array()) return out;
    std::vector<bool> taken(live.size(), false);
    for (const Json& j : original) {
      if (!j.is_object()) continue;
      std::string name = j.contains("prefab") && j["prefab"].is_string() ? j["prefab"].get<std::string>() : "Object";
      if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
      for (std::size_t i = from; i < live.size(); ++i) {
        if (taken[i] || live[i]->Name() != name) continue;
        taken[i] = true;
        out.emplace_back(&j, live[i].get());
        break;
      }
    }
    return out;
  }

  static const Json* Member(const Json& j, const char* key) { return j.contains(key) ? &j[key] : nullptr; }

  // The transform the file's overrides of the instance `j` give its inner object `object`.
  static const Json* OverriddenTransform(const Json& j, const Json& object) {
    const Json* found = nullptr;
    if (j.contains("overrides") && j["overrides"].is_array())
      for (const Json& o : j["overrides"])
        if (o.is_object() && o.value("object", Json()) == object && o.contains("transform")) found = &o["transform"];
    return found;
  }

  static const Json& Children(const Json& j) {
    static const Json none = Json::array();
    return j.contains("children") ? j["children"] : none;
  }

  const SceneObject& Template(const Json& j) const {
    const std::string name = j["prefab"].get<std::string>();
    const Prefab prefab = Resources::LoadPrefab(name);
    if (!prefab) throw Error(fmt::format("{}: prefab '{}' does not load", file_, name));
    return *prefab.Root();
  }

  void MapObject(const Json& j, const SceneObject& o) {
    const long long id = j.contains("id") && j["id"].is_number_integer() ? j["id"].get<long long>() : next_++;
    refs_[&o] = Json(id);
    if (!j.contains("prefab")) {
      Map(Children(j), o.Children(), 0);
      return;
    }
    std::function<void(const SceneObject&)> mark = [&](const SceneObject& x) {
      inInstance_.insert(&x);
      for (const auto& c : x.Children()) mark(*c);
    };
    mark(o);
    for (const auto& [inner, index] : PrefabIds()[j["prefab"].get<std::string>()]) {
      if (index.empty()) continue;  // the prefab's root: the instance itself
      Json path = Json::array({id});
      for (long long part : inner) path.push_back(part);
      if (const SceneObject* x = Follow(const_cast<SceneObject&>(o), index)) refs_[x] = std::move(path);
    }
    // Objects the file adds under the instance follow the prefab's own children.
    Map(Children(j), o.Children(), Template(j).ChildCount());
  }

  Json EmitObject(const Json& j, const SceneObject& o) {
    Json out;
    out["id"] = refs_.at(&o);
    if (!j.contains("prefab")) {
      out["name"] = o.Name();
      if (!o.ActiveSelf()) out["active"] = false;
      if (o.Layer() != 0) out["layer"] = o.Layer();
      if (Json tr = TransformJson(o.GetTransform(), nullptr, *this, Member(j, "transform")); !tr.empty())
        out["transform"] = std::move(tr);
      if (Json comps = ComponentsJson(o, *this); !comps.empty()) out["components"] = std::move(comps);
    } else {
      const SceneObject& t = Template(j);
      out["prefab"] = j["prefab"];
      out["name"] = o.Name();
      if (o.ActiveSelf() != t.ActiveSelf()) out["active"] = o.ActiveSelf();
      if (o.Layer() != t.Layer()) out["layer"] = o.Layer();
      if (Json tr = TransformJson(o.GetTransform(), &t.GetTransform(), *this, Member(j, "transform")); !tr.empty())
        out["transform"] = std::move(tr);
      Json overrides = Json::array();
      Differences(o, t, o, t, Json(), j["prefab"].get<std::string>(), overrides);
      for (const auto& [inner, index] : PrefabIds()[j["prefab"].get<std::string>()]) {
        if (index.empty()) continue;  // the root, written above
        const SceneObject* x = Follow(const_cast<SceneObject&>(o), index);
        const SceneObject* tx = Follow(const_cast<SceneObject&>(t), index);
        if (!x || !tx) continue;
        Json object = inner.size() == 1 ? Json(inner[0]) : Json(inner);
        if (x->ActiveSelf() != tx->ActiveSelf()) overrides.push_back({{"object", object}, {"active", x->ActiveSelf()}});
        if (Json tr = TransformJson(x->GetTransform(), &tx->GetTransform(), *this, OverriddenTransform(j, object));
            !tr.empty())
          overrides.push_back({{"object", object}, {"transform", std::move(tr)}});
        Differences(*x, *tx, o, t, object, j["prefab"].get<std::string>(), overrides);
      }
      if (!overrides.empty()) out["overrides"] = std::move(overrides);
      if (Json ch = Emit(Children(j), o.Children(), t.ChildCount()); !ch.empty()) out["children"] = std::move(ch);
      return out;
    }
    if (Json ch = Emit(Children(j), o.Children(), 0); !ch.empty()) out["children"] = std::move(ch);
    return out;
  }

  // Writes the template's references as the instance's own objects.
  class TemplateWriter final : public ReferenceWriter {
   public:
    TemplateWriter(const SceneObject& t, const SceneObject& o, ReferenceWriter& outer) : t_(t), o_(o), outer_(outer) {}
    Json WriteObject(const SceneObject& x) override {
      for (const SceneObject* p = &x; p; p = p->Parent())
        if (p == &t_) {
          const SceneObject* live = Follow(const_cast<SceneObject&>(o_), IndexFrom(t_, x));
          return live ? outer_.WriteObject(*live) : Json(nullptr);
        }
      return Json(nullptr);
    }

   private:
    const SceneObject& t_;
    const SceneObject& o_;
    ReferenceWriter& outer_;
  };

  // The components of `x` (in the instance rooted at `o`) against those of `tx` (in its prefab
  // `t`): one override per component whose fields or enabled flag differ.
  void Differences(const SceneObject& x, const SceneObject& tx, const SceneObject& o, const SceneObject& t,
                   const Json& object, const std::string& prefab, Json& overrides) {
    auto nth = [](const SceneObject& of, const TypeInfo& type, int index) -> const Component* {
      int seen = 0;
      for (const auto& c : of.Components())
        if (const TypeInfo* ct = Registry::Of(*c); ct && ct->IsA(type) && seen++ == index) return c.get();
      return nullptr;
    };
    auto refuse = [&](const SceneObject& on, const std::string& what) {
      throw Error(fmt::format("{}: object '{}': {} than its prefab '{}' gives it, which an instance cannot store",
                              file_, on.Path(), what, prefab));
    };
    TemplateWriter templateRefs(t, o, *this);
    std::map<const TypeInfo*, int> counts;
    std::size_t own = 0;
    for (const auto& c : x.Components()) {
      if (c.get() == &x.GetTransform()) continue;
      ++own;
      const TypeInfo& type = WrittenType(x, *c);
      const int index = counts[&type]++;
      const Component* tc = nth(tx, type, index);
      if (!tc) refuse(x, fmt::format("it has a {} more", type.Name()));
      const Json live = json::WriteFields(type, static_cast<const Component*>(c.get()), *this);
      const Json was = json::WriteFields(type, tc, templateRefs);
      Json fields = Json::object();
      for (auto it = live.begin(); it != live.end(); ++it)
        if (!was.contains(it.key()) || was[it.key()] != it.value()) fields[it.key()] = it.value();
      if (fields.empty() && c->Enabled() == tc->Enabled()) continue;
      Json entry = Json::object();
      if (!object.is_null()) entry["object"] = object;
      entry["component"] = type.Name();
      if (index) entry["index"] = index;
      if (c->Enabled() != tc->Enabled()) entry["enabled"] = c->Enabled();
      if (!fields.empty()) entry["fields"] = std::move(fields);
      overrides.push_back(std::move(entry));
    }
    if (own + 1 != tx.Components().size()) refuse(x, "it has other components");
  }

  std::string file_;
  long long next_;
  std::map<const SceneObject*, Json> refs_;
  std::set<const SceneObject*> inInstance_;
};

long long LargestId(const Json& objects) {
  long long most = 0;
  if (!objects.is_array()) return most;
  for (const Json& j : objects) {
    if (!j.is_object()) continue;
    if (j.contains("id") && j["id"].is_number_integer()) most = std::max(most, j["id"].get<long long>());
    if (j.contains("children")) most = std::max(most, LargestId(j["children"]));
  }
  return most;
}

}  // namespace

// Builds a complete scene or throws; on an exception the unique_ptr frees the partly built one. A
// document without "objects" gives an empty scene.
std::unique_ptr<Scene> SceneFiles::ReadScene(Engine& engine, const std::string& text, const std::string& name,
                                             int buildIndex, const std::string& file) {
  const Json doc = Parse(text, file);
  if (!doc.is_object()) throw Error(fmt::format("{}: a scene file holds one JSON object", file));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") throw Error(fmt::format("{}: unknown member \"{}\" (a scene has \"objects\")", file, it.key()));
  auto scene = std::make_unique<Scene>(engine, name, buildIndex);
  FileReader reader(file, *scene, false);
  std::vector<SceneObject*> roots;
  if (auto objs = doc.find("objects"); objs != doc.end()) {
    if (!objs->is_array()) throw Error(fmt::format("{}: \"objects\" must be an array", file));
    for (const Json& o : *objs) roots.push_back(&reader.ReadObject(o, nullptr, ""));
  }
  reader.Finish(roots);
  // Injection starts only after Finish, when all objects exist and their fields and overrides are
  // in place.
  scene->Service<Injector>().InstallAndInject();
  return scene;
}

// Worked out anew on each call, so it follows a change of the content folder. The name
// "levels/one" gives scenes/levels/one.json below that folder.
std::filesystem::path SceneFiles::ScenePath(const std::string& name) {
  return Resources::ContentDir() / "scenes" / (name + ".json");
}


namespace {

#ifdef __EMSCRIPTEN__
std::string LaterName(const std::string& scene) { return "scenes/" + scene + ".json"; }
#endif

bool SceneFetchedLater([[maybe_unused]] const std::string& scene) {
#ifdef __EMSCRIPTEN__
  return SalvoLaterHas(LaterName(scene).c_str()) != 0;
#else
  return false;
#endif
}

// Brings a scene the page fetches later into place (a no-op once it is there, and natively).
void FetchLaterScene([[maybe_unused]] const std::filesystem::path& file, [[maybe_unused]] const std::string& scene) {
#ifdef __EMSCRIPTEN__
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec) || !SceneFetchedLater(scene)) return;
  if (const int status = SalvoLaterFetch(LaterName(scene).c_str(), file.string().c_str()); status != 0)
    throw Error(fmt::format("Scene '{}': it could not be downloaded ({}); the connection may be down",
                            scene, status > 0 ? fmt::format("HTTP {}", status) : std::string("no answer")));
#endif
}

}  // namespace

std::unique_ptr<Scene> SceneFiles::ReadSceneFile(Engine& engine, const std::filesystem::path& file,
                                                 const std::string& name, int buildIndex) {
  FetchLaterScene(file, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw Error(fmt::format("Scene '{}': {} does not exist", name, file.string()));
  return ReadScene(engine, Resources::ReadText(file), name, buildIndex, file.string());
}

void SceneFiles::InstallSceneBuilder(Engine& engine) {
  engine.GetModule<ResourceLifetime>();
  engine.SetSceneBuilder([](Engine& e, const std::string& name, int index) {
    // The empty test comes first because front() needs at least one character. Names that could
    // lead out of the scenes folder are refused before a path is made.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
      throw Error(fmt::format("'{}' is not a scene name", name));
    return ReadSceneFile(e, ScenePath(name), name, index);
  });
}

std::vector<std::string> SceneFiles::ReadBuildList(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw Error(fmt::format("{}: the build list does not exist", file.string()));
  const std::string label = file.string();
  const Json doc = Parse(Resources::ReadText(file), label);
  if (!doc.is_object() || !doc.contains("scenes") || doc.size() != 1 || !doc["scenes"].is_array())
    throw Error(fmt::format("{}: a build list holds one object with one member, \"scenes\" (an array of names)", label));
  std::vector<std::string> names;
  for (const Json& n : doc["scenes"]) {
    if (!n.is_string()) throw Error(fmt::format("{}: a scene name must be a string, got {}", label, json::KindOf(n)));
    const std::string name = n.get<std::string>();
    if (std::find(names.begin(), names.end(), name) != names.end())
      throw Error(fmt::format("{}: scene '{}' is listed twice", label, name));
    if (!std::filesystem::is_regular_file(ScenePath(name), ec) && !SceneFetchedLater(name))
      throw Error(fmt::format("{}: scene '{}' has no file {}", label, name, ScenePath(name).string()));
    names.push_back(name);
  }
  if (names.empty()) throw Error(fmt::format("{}: the build list is empty (the boot scene comes first)", label));
  return names;
}

void SceneFiles::LoadBuildList(Engine& engine) {
  // The list is read and checked before SetBuildList is called, so a bad file leaves the engine's
  // list as it was.
  engine.SetBuildList(ReadBuildList(Resources::ContentDir() / "build.json"));
}

std::string SceneFiles::WriteScene(const Scene& scene) {
  FileWriter w;
  // All roots are numbered before one is written, so an object under the first root can refer to
  // one under the last.
  for (const auto& r : scene.Roots()) w.Number(*r);
  // Starting from an explicit array makes an empty scene write [] rather than null, which
  // ReadScene would refuse.
  Json objects = Json::array();
  for (const auto& r : scene.Roots()) objects.push_back(w.Object(*r));
  Json doc;
  doc["objects"] = std::move(objects);
  return doc.dump(2) + "\n";
}

std::string SceneFiles::WriteSceneOver(const Scene& scene, const std::string& original, const std::string& file) {
  Json from;
  try {
    from = Json::parse(original);
  } catch (const Json::exception& e) {
    throw Error(fmt::format("{}: the file the scene came from is not valid JSON: {}", file, e.what()));
  }
  const Json objects = from.is_object() && from.contains("objects") ? from["objects"] : Json::array();
  OverWriter w(file, LargestId(objects) + 1);
  w.Map(objects, scene.Roots(), 0);
  Json doc;
  doc["objects"] = w.Emit(objects, scene.Roots(), 0);
  return doc.dump(1) + "\n";
}

// Only `root` and what lies below it are numbered, so a reference to an object outside this tree
// is written as null.
std::string SceneFiles::WritePrefab(const SceneObject& root) {
  FileWriter w;
  w.Number(root);
  Json doc;
  doc["root"] = w.Object(root);
  return doc.dump(2) + "\n";
}

}  // namespace engine
