#pragma once
// The pieces every model file is built from: objects, components, renderers of primitive and made
// shapes, prefab and asset files, placements, and links between a prefab's objects by name.

#include "engine/assets/FieldJson.h"
#include "engine/math/Math.h"
#include "engine/render/MeshBuilder.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace author::models {

using engine::Json;
using engine::MeshShape;
using engine::Vector2;
using engine::Vector3;
namespace MB = engine::MeshBuilder;

// (path under the content folder, file text).
using ModelFile = std::pair<std::string, std::string>;
using ModelFiles = std::vector<ModelFile>;

// The layer the targets' bodies and colliders are on.
inline constexpr int kTargetLayer = 9;

Json V(const Vector3& v);
Json C(float r, float g, float b, float a = 1);
// An object with its transform (only what differs from the identity) and no components yet.
Json Obj(const std::string& name, const Vector3& pos = Vector3(0.0f), const Vector3& euler = Vector3(0.0f),
         const Vector3& scale = Vector3(1.0f));
Json Comp(const std::string& type, Json fields = Json::object());
// A renderer of a primitive mesh.
void Prim(Json& o, const std::string& mesh, const Json& color, bool shadows = true);
// A renderer of a made shape, faceted.
void Shape(Json& o, const MeshShape& s, const Json& color, bool shadows = true);
void Add(Json& parent, Json child);
glm::mat4 At(const Vector3& p, const Vector3& euler = Vector3(0.0f), const Vector3& s = Vector3(1.0f));

// The objects of one prefab that its fields point at, by name. Name gives an object the next id
// in order, or `id` where the file's numbering jumps (the files keep the numbers they have: scenes
// override some objects by id, a level's zoom start the cannon rig's zoom view); To is a reference
// field's value, filled in with the named object's id when the prefab is written.
class Links {
 public:
  explicit Links(int first = 1) : next_(first) {}
  Json& Name(Json& object, const std::string& name, int id = 0);
  static Json To(const std::string& name) { return Json{{"$link", name}}; }
  // Replaces every reference under `root` by its object's id; a name no object took is an error.
  void Resolve(Json& root) const;

 private:
  std::map<std::string, int> ids_;
  int next_;
};

// A prefab file's text (its animated targets checked first); with `links`, its references resolved.
std::string Prefab(Json root);
std::string Prefab(Json root, const Links& links);
std::string Asset(const std::string& type, Json fields);

}  // namespace author::models
