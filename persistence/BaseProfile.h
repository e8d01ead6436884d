#pragma once
// The game's profile record: empty (the game keeps no profiles).

#include <nlohmann/json_fwd.hpp>

class BaseProfile {};

void to_json(nlohmann::ordered_json& j, const BaseProfile& p);
void from_json(const nlohmann::ordered_json& j, BaseProfile& p);
