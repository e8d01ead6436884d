#pragma once
// Authoring commands on components, offered in editor mode (`salvo --editor --command ...`):
// a command has a label ("Execute", "Reverse Execute") and acts on one component of a
// registered type or of any type derived from it.
//
//   // next to the class, in its .cpp
//   const bool registered = Brassworks::EditorCommands::Register<AbstractTween>(
//       "Reverse Execute", [](AbstractTween& t) { t.Execute(false); });
//
// Commands are run on the main thread between frames.

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace Brassworks {

class EditorCommands {
 public:
  template <class T>
  static bool Register(const std::string& label, std::function<void(T&)> run) {
    return Add(typeid(T), label, [run](engine::Component& c) { run(dynamic_cast<T&>(c)); },
               [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }

  // Labels of the commands offered for this component, in registration order.
  static std::vector<std::string> Labels(const engine::Component& component);
  // Runs the command on the first component of `object` that offers it; false when none does.
  static bool Run(engine::SceneObject& object, const std::string& label);
  // "Path/To/Object:Label" on the active scene. Throws engine::Error naming what is wrong:
  // outside editor mode, a malformed line, an unknown object or a command nothing offers.
  static void RunLine(engine::Engine& engine, const std::string& line);

 private:
  static bool Add(const std::type_info& type, const std::string& label, std::function<void(engine::Component&)> run,
                  std::function<bool(const engine::Component&)> accepts);
};

}  // namespace Brassworks
