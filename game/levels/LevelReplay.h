#pragma once
// A level played again from the level map. The saved progress (the level index and the shown
// number) is taken when the replay starts; when the replayed level is won, the win is
// completed as any other (the save's completion, the report, the stars) and then the progress
// is put back as it was taken, so a replay never moves the saved level back, nor on past a
// level not yet played. The replay lasts while that scene is played again (its "Play again");
// any other scene ends it.

#include <string>

class LevelReplay {
 public:
  // Called by the map before it loads the scene.
  static void Begin(const std::string& scene);
  // Whether the scene is being played again from the map (a scene that is not ends any replay).
  static bool Of(const std::string& scene);
  // The replayed level was won: the saved progress goes back to what it was at the start.
  static void RestoreProgress();
  static void End();
};
