/*
 * Converts the level index and the shown number to a JSON object and back. Both are stored, as
 * neither is computed from the other: a fresh record writes -1 and 1.
 */
#include "persistence/LevelProgress.h"

#include "persistence/store/JsonFields.h"

void to_json(nlohmann::ordered_json& j, const LevelProgress& p) {
  j = nlohmann::ordered_json{{"LevelIndex", p.LevelIndex}, {"LevelNumberView", p.LevelNumberView}};
}

void from_json(const nlohmann::ordered_json& j, LevelProgress& p) {
  using namespace Plinth::GameSaver;
  RequireObject(j, "LevelProgress");
  ReadField(j, "LevelIndex", p.LevelIndex);
  ReadField(j, "LevelNumberView", p.LevelNumberView);
}
