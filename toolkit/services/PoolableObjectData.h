#pragma once
// One kind of pooled object: the template the pool copies. initCount is kept with the asset
// for tools; the pool makes copies only on demand.

#include "engine/assets/Asset.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"

namespace Brassworks::ObjectPool {

class PoolableObjectData : public engine::Asset {
  SALVO_REFLECT(PoolableObjectData);

 public:
  int InitCount() const { return initCount; }
  const engine::Prefab& Template() const { return _template; }
  void SetTemplate(engine::Prefab value) { _template = std::move(value); }

 private:
  int initCount = 10;
  engine::Prefab _template;  // "template" in files
};

}  // namespace Brassworks::ObjectPool
