#pragma once
// Marks a copy made by the pool with its kind, so that it can be given back by itself.

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "toolkit/services/PoolableObjectData.h"

namespace Brassworks::ObjectPool {

class PoolableObjectInfo : public engine::Component {
 public:
  engine::AssetRef<PoolableObjectData> Data;
};

}  // namespace Brassworks::ObjectPool
