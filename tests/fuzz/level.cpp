// Level sources (content/levels/NAME.json, made into scenes by salvo-author levels): any text the
// generator accepts gives a scene text that is JSON; anything else must end in engine::Error.
// Sources of more than a few buildings are left out: their cost is the fracture's, not input
// handling's.

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/author/LevelSource.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
  const std::string text(fuzz_support::Text(data, size));
  const nlohmann::json source = nlohmann::json::parse(text, nullptr, false);
  if (source.is_object() && source.contains("buildings") && source["buildings"].is_array() &&
      source["buildings"].size() > 4)
    return 0;
  std::string scene;
  try {
    scene = author::GenerateLevel(*eng, text, "fuzz.json");
  } catch (const engine::Error&) {
    return 0;
  }
  if (!nlohmann::json::accept(scene)) std::abort();  // the generator wrote what is not JSON
  return 0;
}
