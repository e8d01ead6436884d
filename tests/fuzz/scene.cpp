// The scene, prefab and asset loader with every registered type of the game: the first byte
// picks a scene (0), a prefab (1) or an asset (2) file; the rest is its text. Bad text must end
// in engine::Error; anything else escaping, a crash or a sanitizer report is a finding.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fstream>
#include <memory>

namespace {

// A content folder that is the project's, with one more prefab file: the input.
struct Harness {
  std::unique_ptr<engine::Engine> engine;
  std::filesystem::path content = fuzz_support::ScratchDir() / "content";
  Harness() {
    const std::filesystem::path real = std::filesystem::path(SALVO_SOURCE_DIR) / "content";
    std::filesystem::create_directories(content / "prefabs");
    for (const auto& e : std::filesystem::directory_iterator(real))
      if (e.path().filename() != "prefabs") std::filesystem::create_directory_symlink(e.path(), content / e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(real / "prefabs"))
      std::filesystem::create_symlink(e.path(), content / "prefabs" / e.path().filename());
    engine::Resources::SetContentDir(content);
    engine = std::make_unique<engine::Engine>();
    engine->UseFixedFrameTime();
    engine::SceneFiles::InstallSceneBuilder(*engine);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  if (size == 0) return 0;
  const std::string text(fuzz_support::Text(data + 1, size - 1));
  try {
    switch (data[0] % 3) {
      case 0: engine::SceneFiles::ReadScene(*h.engine, text, "Fuzz", -1, "fuzz.json"); break;
      case 1: {
        std::ofstream(h.content / "prefabs" / "FuzzInput.json", std::ios::binary | std::ios::trunc) << text;
        engine::Resources::LoadPrefabOrThrow("FuzzInput");
        break;
      }
      default: engine::Resources::ParseAsset(text, "FuzzInput", "fuzz.json"); break;
    }
  } catch (const engine::Error&) {
  }
  engine::Resources::Clear();
  return 0;
}
