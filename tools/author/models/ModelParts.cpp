#include "tools/author/models/ModelParts.h"

#include "engine/core/Error.h"
#include "tools/author/JsonText.h"
#include "tools/author/TargetCheck.h"

#include <fmt/format.h>

#include <functional>

namespace author::models {

Json V(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json C(float r, float g, float b, float a) { return Json::array({r, g, b, a}); }

Json Obj(const std::string& name, const Vector3& pos, const Vector3& euler, const Vector3& scale) {
  Json o = Json::object();
  o["name"] = name;
  Json t = Json::object();
  if (pos != Vector3(0.0f)) t["position"] = V(pos);
  if (euler != Vector3(0.0f)) t["rotation"] = V(euler);
  if (scale != Vector3(1.0f)) t["scale"] = V(scale);
  if (!t.empty()) o["transform"] = t;
  o["components"] = Json::array();
  return o;
}

Json Comp(const std::string& type, Json fields) {
  Json c = {{"type", type}};
  if (!fields.empty()) c["fields"] = std::move(fields);
  return c;
}

void Prim(Json& o, const std::string& mesh, const Json& color, bool shadows) {
  Json f = {{"mesh", mesh}, {"color", color}};
  if (!shadows) f["castShadows"] = false;
  o["components"].push_back(Comp("MeshRenderer", f));
}

void Shape(Json& o, const MeshShape& s, const Json& color, bool shadows) {
  // The shape first: it hands its mesh to the renderer before the renderer is enabled.
  Json verts = Json::array();
  for (const Vector3& v : s.vertices) verts.push_back(V(v));
  o["components"].push_back(Comp("CustomMesh", {{"vertices", verts}, {"triangles", s.triangles}}));
  Json f = {{"color", color}, {"flatShading", true}};
  if (!shadows) f["castShadows"] = false;
  o["components"].push_back(Comp("MeshRenderer", f));
}

void Add(Json& parent, Json child) {
  if (!parent.contains("children")) parent["children"] = Json::array();
  parent["children"].push_back(std::move(child));
}

glm::mat4 At(const Vector3& p, const Vector3& euler, const Vector3& s) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
  m = glm::rotate(m, glm::radians(euler.y), Vector3(0, 1, 0));
  m = glm::rotate(m, glm::radians(euler.x), Vector3(1, 0, 0));
  m = glm::rotate(m, glm::radians(euler.z), Vector3(0, 0, 1));
  return glm::scale(m, s);
}

Json& Links::Name(Json& object, const std::string& name, int id) {
  if (id == 0) id = next_;
  if (id < next_) throw engine::Error(fmt::format("models: '{}' would take id {}, which is already given", name, id));
  if (!ids_.emplace(name, id).second) throw engine::Error(fmt::format("models: two objects are named '{}'", name));
  object["id"] = id;
  next_ = id + 1;
  return object;
}

void Links::Resolve(Json& root) const {
  std::function<void(Json&)> walk = [&](Json& j) {
    if (j.is_object() && j.size() == 1 && j.contains("$link")) {
      const std::string name = j["$link"].get<std::string>();
      const auto it = ids_.find(name);
      if (it == ids_.end()) throw engine::Error(fmt::format("models: a field points at '{}', which no object is", name));
      j = it->second;
      return;
    }
    if (j.is_structured())
      for (auto& child : j) walk(child);
  };
  walk(root);
}

std::string Prefab(Json root) {
  CheckAnimatedTargets(root, root["name"].get<std::string>());
  Json doc = {{"root", std::move(root)}};
  RoundNumbers(doc);
  return JsonText(doc);
}

std::string Prefab(Json root, const Links& links) {
  links.Resolve(root);
  return Prefab(std::move(root));
}

std::string Asset(const std::string& type, Json fields) {
  Json doc = {{"type", type}, {"fields", std::move(fields)}};
  RoundNumbers(doc);
  return JsonText(doc);
}

}  // namespace author::models
