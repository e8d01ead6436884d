#pragma once
// Facts about the running application: where persistent data goes, whether this is the
// editor (developer mode: any scene may be opened directly), whether this is a development
// build, and the frame rate the window loop aims for.

#include <filesystem>

namespace engine {

class Application {
 public:
  // $XDG_DATA_HOME/salvo (else ~/.local/share/salvo) unless set (`--data-dir`; tests use a
  // fresh temporary directory). Not created until something is written there.
  static const std::filesystem::path& PersistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& dir);
  // The default the data path has when nothing set it.
  static std::filesystem::path DefaultPersistentDataPath();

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
