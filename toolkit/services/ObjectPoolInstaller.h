#pragma once
// Binds the scene's object pool: one ObjectPoolController, made by the container on first need.

#include "engine/core/Component.h"
#include "engine/inject/Installer.h"

namespace Brassworks::ObjectPool {

class ObjectPoolInstaller : public engine::Component, public engine::Installer {
 public:
  void InstallBindings(engine::Injector& container) override;
};

}  // namespace Brassworks::ObjectPool
