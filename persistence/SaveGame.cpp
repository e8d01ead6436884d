/*
 * Converts the whole save record to one JSON object and back, leaving each part to its own
 * conversion functions. The currency list is read here entry by entry, because CurrencyData has no
 * default constructor.
 */
#include "persistence/SaveGame.h"

#include "persistence/store/JsonFields.h"

void to_json(nlohmann::ordered_json& j, const SaveGame& s) {
  auto currencies = nlohmann::ordered_json::array();
  for (const CurrencyData& d : s.CurrencyDatas) currencies.push_back(d);
  j = nlohmann::ordered_json{{"Tutorial", s.Tutorial},
                             {"Settings", s.Settings},
                             {"LevelProgress", s.LevelProgress},
                             {"CurrencyDatas", std::move(currencies)}};
}

void from_json(const nlohmann::ordered_json& j, SaveGame& s) {
  using namespace Plinth::GameSaver;
  RequireObject(j, "SaveGame");
  ReadField(j, "Tutorial", s.Tutorial);
  ReadField(j, "Settings", s.Settings);
  ReadField(j, "LevelProgress", s.LevelProgress);
  // A record without this list keeps the entries it has; GetCurrencyData adds a currency when it
  // is first asked for.
  if (auto it = j.find("CurrencyDatas"); it != j.end()) {
    if (!it->is_array()) throw RecordFormatError("'CurrencyDatas' is not an array");
    std::vector<CurrencyData> list;
    for (const auto& v : *it) {
      // Coins is just the starting value that from_json reads over.
      CurrencyData d(CurrencyType::Coins);
      from_json(v, d);
      list.push_back(d);
    }
    // The list is replaced after the last entry has been read, so an entry that throws leaves the
    // old one in place.
    s.CurrencyDatas = std::move(list);
  }
}
