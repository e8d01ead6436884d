#pragma once
// Facts about the running application: where persistent data goes, whether this is the
// editor (developer mode: any scene may be opened directly), whether this is a development
// build, and the frame rate the window loop aims for.

#include <filesystem>

namespace engine {

class Application {
 public:
  // The directory set (`--data-dir`; tests use a fresh temporary directory), else the player's
  // folder, DefaultPersistentDataPath(); in the editor and in development builds its `editor`
  // sub-folder, so that they never touch the player's save, preferences or logs (the editor
  // writes its save plain, which the game would not read). Not created until something is
  // written there.
  static const std::filesystem::path& PersistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& dir);
  // The player's folder: $XDG_DATA_HOME/salvo, else ~/.local/share/salvo.
  static std::filesystem::path DefaultPersistentDataPath();
  // The sub-folder of the player's folder that editor and development runs use.
  static constexpr const char* kEditorDataFolder = "editor";

  static bool IsEditor();
  static void SetEditor(bool editor);

  // On when built with SALVO_DEVELOPMENT_BUILD (debug builds by default).
  static constexpr bool IsDevelopmentBuild() {
#ifdef SALVO_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
  }

  // Frames per second the window loop aims for; 0 or less: as fast as it can (the default).
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
