/*
 * Holds one list of commands for the whole program and finds those a component accepts. Add fills
 * the list as registrations run, Labels and Run walk it, and RunLine turns a text line into a call
 * of Run on one object of the active scene, reporting its own failures as errors that quote the
 * line.
 */
#include "toolkit/services/EditorCommands.h"

#include "engine/assets/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"

namespace Brassworks {

namespace {
struct Command {
  std::string label;
  std::function<void(engine::Component&)> run;
  std::function<bool(const engine::Component&)> accepts;
};
std::vector<Command>& All() {
  // A local static is built on first use, so registrations made while other source files' globals
  // are being initialized find the list ready, whichever file comes first.
  static std::vector<Command> commands;
  return commands;
}
}  // namespace

bool EditorCommands::Add(const std::type_info&, const std::string& label,
                         std::function<void(engine::Component&)> run,
                         std::function<bool(const engine::Component&)> accepts) {
  All().push_back({label, std::move(run), std::move(accepts)});
  return true;
}

std::vector<std::string> EditorCommands::Labels(const engine::Component& component) {
  std::vector<std::string> out;
  for (const Command& c : All())
    if (c.accepts(component)) out.push_back(c.label);
  return out;
}

bool EditorCommands::Run(engine::SceneObject& object, const std::string& label) {
  // Component order decides before registration order; of two commands with the same label
  // accepted by one component, the earlier registered runs.
  for (const auto& component : object.Components())
    for (const Command& c : All())
      if (c.label == label && c.accepts(*component)) {
        c.run(*component);
        return true;
      }
  return false;
}

void EditorCommands::RunLine(engine::Engine& engine, const std::string& line) {
  if (!engine::Application::IsEditor())
    throw engine::Error("command '" + line + "': authoring commands run in editor mode only (--editor)");
  // Splitting at the last colon lets a path contain one: "Door:Left:Execute" gives the path
  // "Door:Left" and the label "Execute".
  const auto colon = line.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == line.size())
    throw engine::Error("command '" + line + "': expected 'Object/Path:Command'");
  const std::string path = line.substr(0, colon), label = line.substr(colon + 1);
  engine::Scene* scene = engine.ActiveScene();
  engine::SceneObject* object = scene ? scene->Find(path) : nullptr;
  if (!object) throw engine::Error("command '" + line + "': no object '" + path + "' in the active scene");
  if (!Run(*object, label)) {
    std::string offered;
    for (const auto& c : object->Components())
      for (const std::string& l : Labels(*c)) offered += (offered.empty() ? "" : ", ") + l;
    throw engine::Error("command '" + line + "': '" + path + "' offers no command '" + label + "'" +
                        (offered.empty() ? std::string(" (it offers none)") : " (it offers " + offered + ")"));
  }
}

}  // namespace Brassworks
