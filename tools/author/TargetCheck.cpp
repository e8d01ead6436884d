#include "tools/author/TargetCheck.h"

#include "engine/assets/Registry.h"
#include "engine/core/Error.h"

#include <fmt/format.h>

namespace author {

namespace {

bool IsA(const std::string& typeName, const char* base) {
  const engine::TypeInfo* type = engine::Registry::Find(typeName);
  const engine::TypeInfo* of = engine::Registry::Find(base);
  return type && of && type->IsA(*of);
}

void Check(const engine::Json& object, const std::string& path, const std::string& prefab) {
  bool animated = false, collider = false;
  if (object.contains("components"))
    for (const engine::Json& c : object["components"]) {
      const std::string type = c.value("type", "");
      animated = animated || IsA(type, "AnimationDamagable");
      collider = collider || IsA(type, "Collider");
    }
  if (animated && !collider)
    throw engine::Error(fmt::format(
        "prefab '{}': '{}' is an animated target without a collider on its own object (a dead one would "
        "still be found by blasts); put its collider there, not on its children",
        prefab, path));
  if (object.contains("children"))
    for (const engine::Json& child : object["children"])
      Check(child, path + "/" + child.value("name", "?"), prefab);
}

}  // namespace

void CheckAnimatedTargets(const engine::Json& root, const std::string& prefab) {
  Check(root, root.value("name", prefab), prefab);
}

}  // namespace author
