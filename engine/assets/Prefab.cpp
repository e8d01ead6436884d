/*
 * Makes plain copies of a template through the current Engine, refusing a handle without a root.
 */
#include "engine/assets/Prefab.h"

#include "engine/core/Error.h"

namespace engine {

SceneObject& Prefab::Instantiate(const CopyParams& params) const {
  const SceneObject* root = Root();
  if (!root) throw Error("Copy of an empty object template");
  return Engine::Current().Copy(*root, params);
}

}  // namespace engine
