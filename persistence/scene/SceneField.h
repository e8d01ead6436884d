#pragma once
// A reference to a scene by the name the engine loads it by.

#include <string>
#include <utility>

namespace Plinth::SceneFieldProperty {

class SceneField {
 public:
  SceneField() = default;
  explicit SceneField(std::string sceneName) : m_SceneName(std::move(sceneName)) {}

  const std::string& SceneName() const { return m_SceneName; }
  operator const std::string&() const { return m_SceneName; }
  bool operator==(const SceneField& o) const { return m_SceneName == o.m_SceneName; }

  // Scene files and assets write the field under this name.
  std::string m_SceneName;
};

}  // namespace Plinth::SceneFieldProperty
