/*
 * Hands out scene objects and takes them back, with queues keyed by the shared pointer of the
 * kind's asset. The GetObject overloads all reach CreateObject, which reuses the oldest live
 * queued object or copies the template and tags the copy with its kind. ReturnObject reads that
 * tag to pick the queue. Inject must have run before the first copy is made.
 */
#include "toolkit/services/ObjectPoolController.h"

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/inject/Injector.h"
#include "toolkit/services/PoolableObjectInfo.h"

namespace Brassworks::ObjectPool {

void ObjectPoolController::Inject(engine::Injector& in) { in.Into(_container); }

engine::SceneObject& ObjectPoolController::CreateObject(const engine::AssetRef<PoolableObjectData>& data) {
  auto it = _queue.find(data.Shared());
  if (it == _queue.end()) {
    _queue.emplace(data.Shared(), std::deque<engine::Ref<engine::SceneObject>>{});
  } else {
    auto& queue = it->second;
    // With a destroyed A and a live B queued, A is dropped and B returned; if none is alive, the
    // queue ends up empty and a new copy is made below.
    while (!queue.empty()) {
      engine::Ref<engine::SceneObject> oldest = queue.front();
      queue.pop_front();
      // An object destroyed by someone else while it waited is gone from the pool.
      if (oldest) return *oldest;
    }
  }
  // Checked only when a copy is needed, so a waiting object is handed out without looking at the
  // template.
  if (!data->Template())
    throw engine::Error("pooled kind '" + data->Name() + "' has no template");
  engine::SceneObject& copy = _container->Copy(data->Template());
  // Reused objects skip this step, as they still carry the tag from their creation.
  AddInfoComponent(data, copy);
  return copy;
}

void ObjectPoolController::AddInfoComponent(const engine::AssetRef<PoolableObjectData>& data,
                                            engine::SceneObject& go) {
  go.AddComponent<PoolableObjectInfo>().Data = data;
}

engine::SceneObject& ObjectPoolController::GetObject(const engine::AssetRef<PoolableObjectData>& data, bool active,
                                                     engine::Transform* parent) {
  engine::SceneObject& go = CreateObject(data);
  go.GetTransform().SetParent(parent, true);
  go.SetActive(active);
  return go;
}

engine::SceneObject& ObjectPoolController::GetObject(const engine::AssetRef<PoolableObjectData>& data,
                                                     const engine::Vector3& position, bool isGlobal, bool active,
                                                     engine::Transform* parent) {
  // The parent is set inside this call, so a local position below is relative to the new parent.
  engine::SceneObject& go = GetObject(data, false, parent);
  if (isGlobal)
    go.GetTransform().SetPosition(position);
  else
    go.GetTransform().SetLocalPosition(position);
  go.SetActive(active);
  return go;
}

engine::SceneObject& ObjectPoolController::GetObject(const engine::AssetRef<PoolableObjectData>& data,
                                                     const engine::Vector3& position, bool isGlobalPosition,
                                                     const engine::Vector3& eulerAngles, bool isGlobalRotation,
                                                     bool active, engine::Transform* parent) {
  engine::SceneObject& go = GetObject(data, false, parent);
  engine::Transform& t = go.GetTransform();
  if (isGlobalPosition)
    t.SetPosition(position);
  else
    t.SetLocalPosition(position);
  if (isGlobalRotation)
    t.SetEulerAngles(eulerAngles);
  else
    t.SetLocalEulerAngles(eulerAngles);
  go.SetActive(active);
  return go;
}

void ObjectPoolController::ReturnObject(engine::SceneObject& go) {
  go.SetActive(false);
  go.GetTransform().SetParent(nullptr, true);
  auto* info = go.GetComponent<PoolableObjectInfo>();
  if (!info) return;
  // Return an object once per take: a second entry would hand it to two takers.
  _queue[info->Data.Shared()].emplace_back(&go);
}

std::size_t ObjectPoolController::QueuedCount(const engine::AssetRef<PoolableObjectData>& data) const {
  // Uses find so that asking adds no empty queue; destroyed objects still count until CreateObject
  // pops them.
  auto it = _queue.find(data.Shared());
  return it == _queue.end() ? 0 : it->second.size();
}

}  // namespace Brassworks::ObjectPool
