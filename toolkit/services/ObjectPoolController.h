#pragma once
// Reuses scene objects: one first-in first-out queue per kind (by identity of the kind's
// asset). An empty queue makes a new copy of the kind's template through the injection
// container; a returned object is deactivated, moved to the top level of its scene and queued
// again. The pool never destroys what it queues and never makes copies ahead of demand.

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/inject/Injectable.h"
#include "engine/math/Math.h"
#include "toolkit/services/PoolableObjectData.h"

#include <deque>
#include <map>
#include <memory>

namespace engine {
class Injector;
class SceneObject;
class Transform;
}  // namespace engine

namespace Brassworks::ObjectPool {

class ObjectPoolController : public engine::Injectable {
 public:
  ObjectPoolController() = default;
  void Inject(engine::Injector& in) override;

  // Takes an object of the kind, puts it under `parent` (null: the top level of the scene,
  // keeping its world position) and sets its active state.
  engine::SceneObject& GetObject(const engine::AssetRef<PoolableObjectData>& data, bool active,
                                 engine::Transform* parent = nullptr);
  // The same, placed at `position` (world or relative to the parent) before it is activated,
  // so that its enable handlers run at the final place.
  engine::SceneObject& GetObject(const engine::AssetRef<PoolableObjectData>& data, const engine::Vector3& position,
                                 bool isGlobal, bool active, engine::Transform* parent = nullptr);
  // The same, also turned to `eulerAngles` (degrees, world or relative to the parent).
  engine::SceneObject& GetObject(const engine::AssetRef<PoolableObjectData>& data, const engine::Vector3& position,
                                 bool isGlobalPosition, const engine::Vector3& eulerAngles, bool isGlobalRotation,
                                 bool active, engine::Transform* parent = nullptr);
  // Gives an object back. One without a PoolableObjectInfo stays inactive and unpooled.
  void ReturnObject(engine::SceneObject& go);

  // Objects waiting in the kind's queue.
  std::size_t QueuedCount(const engine::AssetRef<PoolableObjectData>& data) const;

 private:
  engine::SceneObject& CreateObject(const engine::AssetRef<PoolableObjectData>& data);
  void AddInfoComponent(const engine::AssetRef<PoolableObjectData>& data, engine::SceneObject& go);

  engine::Injector* _container = nullptr;
  std::map<std::shared_ptr<PoolableObjectData>, std::deque<engine::Ref<engine::SceneObject>>> _queue;
};

}  // namespace Brassworks::ObjectPool
