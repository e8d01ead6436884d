#pragma once
// The components of an object and of its descendants whose own active flags are all set
// (down from that object), in hierarchy order. Creation handlers use it instead of the
// engine's active-only search: while a hierarchy comes alive, a parent is created before its
// children are marked active, and the search would miss them.

#include "engine/core/SceneObject.h"

#include <vector>

namespace combat {

template <class T>
void CollectInActiveChildren(const engine::SceneObject& object, std::vector<T*>& out) {
  if (!object.ActiveSelf()) return;
  for (T* t : object.GetComponents<T>()) out.push_back(t);
  for (const auto& child : object.Children()) CollectInActiveChildren(*child, out);
}

template <class T>
std::vector<T*> ComponentsInActiveChildren(const engine::SceneObject& root) {
  std::vector<T*> out;
  CollectInActiveChildren(root, out);
  return out;
}

template <class T>
T* ComponentInActiveChildren(const engine::SceneObject& root) {
  auto all = ComponentsInActiveChildren<T>(root);
  return all.empty() ? nullptr : all.front();
}

}  // namespace combat
