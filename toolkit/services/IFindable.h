#pragma once
// Something the nearest-object and range searches of Utilities can look at: a position and a
// priority.

#include "engine/math/Math.h"

namespace Brassworks::Utilities {

class IFindable {
 public:
  virtual ~IFindable() = default;
  virtual engine::Vector3 Position() const = 0;
  virtual void SetPosition(const engine::Vector3& position) = 0;
  virtual int Priority() const = 0;
};

}  // namespace Brassworks::Utilities
