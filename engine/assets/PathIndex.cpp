/*
 * Resolves slash-separated names through lookup tables built on first use. FindInScene selects the
 * matching roots and hands the rest of the path to FindBelow, which descends one table per step.
 * The tables hold raw pointers and are kept until Clear or a search in a different scene, so they
 * must not outlive a change to the hierarchy.
 */
#include "engine/assets/PathIndex.h"

namespace engine {

void PathIndex::Clear() {
  scene_ = nullptr;
  roots_.clear();
  children_.clear();
}

const PathIndex::Names& PathIndex::ChildrenOf(const SceneObject& o) {
  auto [it, fresh] = children_.try_emplace(&o);
  if (fresh)
    for (const auto& ch : o.Children()) it->second.try_emplace(ch->Name(), ch.get());  // the first of a name
  return it->second;
}

SceneObject* PathIndex::FindBelow(const SceneObject& root, std::string_view path) {
  const SceneObject* cur = &root;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const Names& names = ChildrenOf(*cur);
    const auto it = names.find(std::string(path.substr(0, slash)));
    if (it == names.end()) return nullptr;
    cur = it->second;
    // For "A/B/C" the first pass looks up "A" and leaves "B/C"; without a slash the path becomes
    // empty and the loop ends.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject* PathIndex::FindInScene(const Scene& scene, std::string_view path) {
  if (scene_ != &scene) {
    Clear();
    scene_ = &scene;
    for (const auto& r : scene.Roots()) roots_[r->Name()].push_back(r.get());
  }
  const auto slash = path.find('/');
  const auto it = roots_.find(std::string(path.substr(0, slash)));
  if (it == roots_.end()) return nullptr;
  for (SceneObject* r : it->second) {
    if (slash == std::string_view::npos) return r;
    if (SceneObject* o = FindBelow(*r, path.substr(slash + 1))) return o;
  }
  return nullptr;
}

}  // namespace engine
