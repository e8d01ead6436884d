#pragma once
// Gives its own object back to the pool `delay` seconds of game time after each enabling.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "toolkit/services/ObjectPoolController.h"

namespace Brassworks::ObjectPool {

class ExampleObjectRemover : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(ExampleObjectRemover);

 public:
  void Inject(engine::Injector& in) override;

 protected:
  void OnEnable() override;

 private:
  engine::Routine ReturnLater();

  float delay = 1;
  ObjectPoolController* pool = nullptr;
};

}  // namespace Brassworks::ObjectPool
