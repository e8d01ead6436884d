#pragma once
// Object templates. A Prefab is a handle to a hierarchy that is copied to make new objects:
// either a template loaded from content/prefabs/NAME.json (a detached hierarchy shared by
// every handle to it, never alive itself) or an object of a scene used as a template.
// Copying through the scene's injection container (engine::Injector::Copy) also fills the
// copy's injected fields before its creation handlers run; Instantiate makes a plain copy.

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>

namespace engine {

class Prefab {
 public:
  Prefab() = default;
  // A loaded template (detached: no scene, no lifecycle).
  Prefab(std::shared_ptr<const SceneObject> root, std::string name)
      : asset_(std::move(root)), name_(std::move(name)) {}
  // An object of a scene used as a template; the handle reads empty once it is destroyed.
  static Prefab FromObject(SceneObject& object) {
    Prefab p;
    p.object_ = &object;
    p.name_ = object.Name();
    return p;
  }

  // The template's root, or null when empty.
  const SceneObject* Root() const { return asset_ ? asset_.get() : object_.Get(); }
  explicit operator bool() const { return Root() != nullptr; }
  bool operator==(const Prefab& o) const { return Root() == o.Root(); }
  // The prefab's file name, or the scene object's name.
  const std::string& Name() const { return name_; }
  bool IsSceneObject() const { return !asset_ && object_; }

  // A plain copy (see the top of this file). Throws engine::Error when the handle is empty.
  SceneObject& Instantiate(const CopyParams& params = {}) const;

 private:
  std::shared_ptr<const SceneObject> asset_;
  Ref<SceneObject> object_;
  std::string name_;
};

}  // namespace engine
