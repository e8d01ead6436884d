// The save loader: the first byte picks plain (even) or scrambled (odd) with the default key;
// the rest is the save file's bytes. A record that loads must write and read back the same.

#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/JsonSaver.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>

using Plinth::GameSaver::GameSaverSettings;
using Plinth::GameSaver::JsonSaver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool scrambled = (data[0] & 1) != 0;
  const std::filesystem::path dir = fuzz_support::ScratchDir() / "Prog";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "SData.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  JsonSaver::SetEncryptionKey(scrambled ? GameSaverSettings::kDefaultEncryptionKey : 0);
  const auto record = JsonSaver::LoadJson<SaveGame>(dir, "SData");
  if (record) {
    JsonSaver::SaveToJson(record.get(), dir, "SData");
    const auto again = JsonSaver::LoadJson<SaveGame>(dir, "SData");
    if (!again) std::abort();
    const nlohmann::ordered_json a = *record, b = *again;
    if (a != b) std::abort();
  }
  return 0;
}
