/*
 * Holds the single environment that the store consults, and answers each question from the
 * function set in it or, where that is empty, from the engine.
 */
#include "persistence/store/StoreEnvironment.h"

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "persistence/store/GameSaverSettings.h"

namespace Plinth::GameSaver {
namespace {

StoreEnvironment& Slot() {
  // Built on first use, so it is ready even for a call made during static initialisation.
  static StoreEnvironment environment;
  return environment;
}

}  // namespace

const StoreEnvironment& StoreEnvironment::Current() { return Slot(); }
void StoreEnvironment::Set(StoreEnvironment environment) { Slot() = std::move(environment); }
void StoreEnvironment::Reset() { Slot() = StoreEnvironment{}; }

std::filesystem::path StoreEnvironment::PersistentDataPath() const {
  return persistentDataPath ? persistentDataPath() : engine::Application::PersistentDataPath();
}

bool StoreEnvironment::IsEditor() const { return isEditor ? isEditor() : engine::Application::IsEditor(); }

bool StoreEnvironment::IsDevelopmentBuild() const {
  // A function set here decides alone: if it returns false, the answer is false even in the
  // editor. Otherwise IsEditor() is asked, so an isEditor override counts too.
  if (isDevelopmentBuild) return isDevelopmentBuild();
  return engine::Application::IsDevelopmentBuild() || IsEditor();  // the editor counts as one
}

std::shared_ptr<GameSaverSettings> StoreEnvironment::FindSettings(const std::string& name) const {
  return findSettings ? findSettings(name) : engine::Resources::Load<GameSaverSettings>(name);
}

}  // namespace Plinth::GameSaver
