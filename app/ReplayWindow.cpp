#include "ReplayWindow.h"

#include "engine/core/Engine.h"
#include "game/replays/ReplayPlayer.h"

#include <SDL.h>

namespace {

// While a frame of the replay runs, the window's input is dropped before the game's event pump
// sees it; what the window asks for itself (closing, resizing) goes through.
int DropInput(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT: case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL: case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
      return 0;
    default:
      return 1;
  }
}

}  // namespace

void RunReplayWindow(engine::Engine& engine, ReplayPlayer& player, const std::string& level) {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  bool dragging = false;
  std::string shown;
  while (!engine.QuitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return;
        case SDL_KEYDOWN:
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE: return;
            case SDLK_SPACE: player.SetPaused(!player.Paused()); break;
            case SDLK_1: player.SetSpeed(ReplayPlayer::Speed::Quarter); break;
            case SDLK_2: player.SetSpeed(ReplayPlayer::Speed::Normal); break;
            case SDLK_3: player.SetSpeed(ReplayPlayer::Speed::Double); break;
            case SDLK_r: player.StartAgain(); break;
            case SDLK_LEFT: player.Look(5.0f, 0.0f); break;
            case SDLK_RIGHT: player.Look(-5.0f, 0.0f); break;
            case SDLK_UP: player.Look(0.0f, -5.0f); break;
            case SDLK_DOWN: player.Look(0.0f, 5.0f); break;
            default: break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN: dragging = true; break;
        case SDL_MOUSEBUTTONUP: dragging = false; break;
        case SDL_MOUSEMOTION:
          if (dragging) player.Look(-0.3f * static_cast<float>(e.motion.xrel), -0.3f * static_cast<float>(e.motion.yrel));
          break;
        case SDL_FINGERMOTION: {
          int w = 0, h = 0;
          if (window) SDL_GetWindowSize(window, &w, &h);
          player.Look(-0.3f * e.tfinger.dx * static_cast<float>(w), -0.3f * e.tfinger.dy * static_cast<float>(h));
          break;
        }
        default: break;
      }
    }
    SDL_SetEventFilter(DropInput, nullptr);
    player.Tick();
    SDL_SetEventFilter(nullptr, nullptr);
    const std::string status = player.Status(level) + "  —  Space pause · 1 2 3 speed · R again · Esc close";
    if (window && status != shown) {
      SDL_SetWindowTitle(window, status.c_str());
      shown = status;
    }
  }
}
