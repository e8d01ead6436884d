#pragma once
// The game in a web page: the browser owns the frame loop, so each frame runs from the page's
// animation-frame callback instead of a loop in main(). Built only for the web.

#include "engine/render/Display.h"

#include <functional>
#include <memory>

namespace engine {
class Engine;
}

namespace BrowserLoop {

// Hands the engine to the page's animation-frame loop and never returns: main()'s stack is
// unwound while the page keeps the engine (on the heap) running. The canvas follows the page's
// layout and device pixel ratio; the scene is drawn at a render scale of it chosen from the
// measured frame time, the interface at the canvas's full size (engine::RenderScale; with
// --fps-log it is logged once a second); an error stops the loop and
// the page shows it. `afterFrame`, when given, is called after each frame with the frames run so
// far; true stops the loop (a replay that has played its frames), an exception stops it with its error.
[[noreturn]] void Run(std::unique_ptr<engine::Engine> engine, const engine::DisplayOptions& display,
                      std::function<bool(long)> afterFrame = {});

}  // namespace BrowserLoop
