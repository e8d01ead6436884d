/*
 * Converts the player's two switches to a JSON object and back, each under the name of its field.
 */
#include "persistence/Settings.h"

#include "persistence/store/JsonFields.h"

void to_json(nlohmann::ordered_json& j, const Settings& s) {
  j = nlohmann::ordered_json{{"SoundsOn", s.SoundsOn}, {"HapticsOn", s.HapticsOn}};
}

void from_json(const nlohmann::ordered_json& j, Settings& s) {
  using namespace Plinth::GameSaver;
  RequireObject(j, "Settings");
  ReadField(j, "SoundsOn", s.SoundsOn);
  ReadField(j, "HapticsOn", s.HapticsOn);
}
