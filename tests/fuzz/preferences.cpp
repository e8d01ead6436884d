// Preferences read from any file: the getters answer, and a change is written and read back.

#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "tests/fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using engine::Preferences;

// Stores the input as the preferences file, reloads it and queries it with several keys, then
// checks that a newly set number survives another reload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once per process, before the first use of the file path.
  static const bool ready = [] {
    engine::Application::SetPersistentDataPath(fuzz_support::ScratchDir() / "data");
    std::filesystem::create_directories(fuzz_support::ScratchDir() / "data");
    return true;
  }();
  (void)ready;
  {
    // The inner block closes the stream, so the bytes are in the file before the reload.
    std::ofstream out(Preferences::FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Preferences::Reload();
  // The keys the file names, as each kind.
  std::vector<std::string> keys = {"", "Volume"};
  // Input that is not a JSON object leaves just the two fixed keys.
  try {
    const auto j = nlohmann::json::parse(fuzz_support::Text(data, size));
    if (j.is_object())
      for (auto it = j.begin(); it != j.end() && keys.size() < 16; ++it) keys.push_back(it.key());
  } catch (const nlohmann::json::exception&) {
  }
  for (const auto& k : keys) {
    Preferences::HasKey(k);
    Preferences::GetInt(k, 1);
    Preferences::GetFloat(k, 1.0f);
    Preferences::GetString(k, "x");
  }
  Preferences::SetInt("FuzzKey", 42);
  // No save call comes between, so setting the value must itself reach the file.
  Preferences::Reload();
  if (Preferences::GetInt("FuzzKey") != 42) std::abort();
  return 0;
}
