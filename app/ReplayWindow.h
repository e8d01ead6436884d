#pragma once
// A replay watched in the desktop window, with the player's controls:
//   Space        pause and go on
//   1 / 2 / 3    a quarter, normal and double speed
//   R            start again
//   drag, arrows while paused: look around (the view goes back when the replay goes on)
//   Escape       close
// The window's title says where the replay is. The window's pointer and keys never reach the
// game: the recording's input alone plays it. The window stays open at the end.

#include <string>

namespace engine {
class Engine;
}
class ReplayPlayer;

// Returns when the window is closed.
void RunReplayWindow(engine::Engine& engine, ReplayPlayer& player, const std::string& level);
