/*
 * Registers the stored fields of a pooled kind and of the component that tags its copies.
 */
#include "toolkit/services/PoolableObjectData.h"

#include "engine/assets/Registry.h"
#include "toolkit/services/PoolableObjectInfo.h"

namespace Brassworks::ObjectPool {

SALVO_ASSET(PoolableObjectData) {
  t.Field("initCount", &PoolableObjectData::initCount);
  // The file key differs from the member's name.
  t.Field("template", &PoolableObjectData::_template);
}

SALVO_COMPONENT(PoolableObjectInfo) { t.Field("Data", &PoolableObjectInfo::Data); }

}  // namespace Brassworks::ObjectPool
