/*
 * Converts one balance to a JSON object and back, with the currency written as its integer.
 */
#include "persistence/CurrencyData.h"

#include "persistence/store/JsonFields.h"

void to_json(nlohmann::ordered_json& j, const CurrencyData& d) {
  j = nlohmann::ordered_json{{"Type", static_cast<int>(d.Type)}, {"Value", d.Value}};
}

void from_json(const nlohmann::ordered_json& j, CurrencyData& d) {
  using namespace Plinth::GameSaver;
  RequireObject(j, "CurrencyData");
  int type = static_cast<int>(d.Type);
  ReadField(j, "Type", type);
  // The cast takes whatever integer was read, whether or not it is a listed currency.
  d.Type = static_cast<CurrencyType>(type);
  ReadField(j, "Value", d.Value);
}
