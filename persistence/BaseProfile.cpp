/*
 * Lets the empty profile record pass through the store as JSON.
 */
#include "persistence/BaseProfile.h"

#include "persistence/store/JsonFields.h"

// Assigns an object explicitly, because a default JSON value is null and from_json requires an
// object.
void to_json(nlohmann::ordered_json& j, const BaseProfile&) { j = nlohmann::ordered_json::object(); }
void from_json(const nlohmann::ordered_json& j, BaseProfile&) { Plinth::GameSaver::RequireObject(j, "BaseProfile"); }
