// The whole game under random input: a scene (named on the first line, else picked by the first
// byte) is opened as a player's run opens it and played for a few hundred frames while the bytes
// press, drag and let go of up to four fingers at once anywhere on the screen, lose releases,
// and press keys. A crash, a sanitizer report or an exception escaping the frame loop is a
// finding; errors the engine catches in a component and logs are not.
//
// Each byte group of four is one action: kind and finger, x, y, frames to wait after it.

#include "engine/assets/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiModule.h"
#include "persistence/GameSaver.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 240;
constexpr int kWidth = 540, kHeight = 960;

const std::vector<std::string>& SceneNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SALVO_SOURCE_DIR) / "content" / "scenes"))
      if (e.path().extension() == ".json") v.push_back(e.path().stem().string());
    std::sort(v.begin(), v.end());
    return v;
  }();
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    engine::Resources::SetContentDir(std::filesystem::path(SALVO_SOURCE_DIR) / "content");
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  std::string_view bytes = fuzz_support::Text(data, size);
  std::string scene;
  if (const auto nl = bytes.find('\n'); nl != std::string_view::npos && nl < 40) {
    const std::string name(bytes.substr(0, nl));
    if (std::find(SceneNames().begin(), SceneNames().end(), name) != SceneNames().end()) {
      scene = name;
      bytes.remove_prefix(nl + 1);
    }
  }
  if (scene.empty()) {
    scene = SceneNames()[static_cast<unsigned char>(bytes[0]) % SceneNames().size()];
    bytes.remove_prefix(1);
  }

  // A first start of the game in a data folder of its own, as `salvo --headless --scene` runs.
  const std::filesystem::path dataDir = fuzz_support::ScratchDir() / "data";
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  engine::Application::SetPersistentDataPath(dataDir);
  engine::Application::SetEditor(scene != "Boot");  // the boot scene goes on to the tutorial, as a first start does
  GameSaver::ForgetAll();
  engine::Random::SetSeed(12345);
  engine::Engine eng;
  eng.UseFixedFrameTime();
  engine::SceneFiles::InstallSceneBuilder(eng);
  engine::SceneFiles::LoadBuildList(eng);
  eng.SetAllowScenesOutsideBuildList(true);
  eng.GetModule<engine::Screen>().SetSize(kWidth, kHeight);
  engine::EventSystem& events = engine::UiModule::Of(eng).Events();
  eng.LoadSceneNow(scene);

  static const engine::Key keys[] = {engine::Key::Space, engine::Key::Left,  engine::Key::Right, engine::Key::Up,
                                     engine::Key::Down,  engine::Key::Escape, engine::Key::Return, engine::Key::Tab};
  std::size_t at = 0;
  for (int frame = 0; frame < kFrames && !eng.QuitRequested();) {
    int wait = 1;
    if (at + 4 <= bytes.size()) {
      const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
      const int kind = b(0) % 8, finger = (b(0) / 8) % 4;
      const engine::Vector2 p{b(1) * (kWidth - 1) / 255.0f, b(2) * (kHeight - 1) / 255.0f};
      switch (kind) {
        case 0: events.Queue({engine::PointerAction::Press, finger, p, 0}); break;
        case 1:
        case 2:
        case 3: events.Queue({engine::PointerAction::Move, finger, p, 0}); break;
        case 4: events.Queue({engine::PointerAction::Release, finger, p, 0}); break;
        case 5: eng.GetInput().QueueKeyDown(keys[b(1) % 8]); break;
        case 6: eng.GetInput().QueueKeyUp(keys[b(1) % 8]); break;
        default: break;  // nothing: only the wait
      }
      wait = b(3) % 8;
      at += 4;
    }
    for (int i = 0; i < std::max(wait, 1) && frame < kFrames; ++i, ++frame) eng.RunFrame();
  }
  if (std::getenv("SALVO_FUZZ_TELL"))
    std::fprintf(stderr, "play: %s: %llu frames, scene '%s', %zu of %zu bytes used\n", scene.c_str(),
                 static_cast<unsigned long long>(eng.GetTime().frameCount), eng.ActiveScene() ? eng.ActiveScene()->Name().c_str() : "-", at, bytes.size());
  engine::Application::SetEditor(false);
  return 0;
}
