#pragma once
// Names a window: its id (unique among the windows of one manager, compared exactly) and the
// template it is copied from, whose root carries a Window.

#include "engine/assets/Asset.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"

#include <string>

namespace Brassworks::UserInterfaceManager {

class WindowData : public engine::Asset {
  SALVO_REFLECT(WindowData);

 public:
  const std::string& Id() const { return id; }
  const engine::Prefab& WindowTemplate() const { return windowTemplate; }
  // For code that builds windows without asset files (tools, tests).
  void SetId(std::string value) { id = std::move(value); }
  void SetWindowTemplate(engine::Prefab value) { windowTemplate = std::move(value); }

 private:
  std::string id;
  engine::Prefab windowTemplate;
};

}  // namespace Brassworks::UserInterfaceManager
