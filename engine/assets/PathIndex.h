#pragma once
// Finds objects by path ("Root/Child/Grandchild") in a scene that is not changing, in time
// proportional to the path's depth: each object's children are indexed by name the first time
// a path goes through it. The answers are those of Scene::Find and Transform::Find (the first
// root, then the first child, of a name at each step; a later root of the same name is tried
// when the path does not go on below an earlier one). Loaders that resolve many references by
// path use it instead of walking the scene once per reference.

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PathIndex {
 public:
  // What Scene::Find(path) gives on `scene`.
  SceneObject* FindInScene(const Scene& scene, std::string_view path);
  // What root.GetTransform().Find(path) gives (the empty path is the root itself).
  SceneObject* FindBelow(const SceneObject& root, std::string_view path);
  // Forgets everything (after objects were added, removed or renamed).
  void Clear();

 private:
  using Names = std::unordered_map<std::string, SceneObject*>;
  const Names& ChildrenOf(const SceneObject& o);

  const Scene* scene_ = nullptr;
  std::unordered_map<std::string, std::vector<SceneObject*>> roots_;
  std::unordered_map<const SceneObject*, Names> children_;
};

}  // namespace engine
