#pragma once
// The interface module: keeps the canvases, fits them to the screen, arranges layout groups,
// routes pointer input (EventSystem) in the frame's pointer phase and draws the interface
// over the 3D view. Created by the first canvas (or by anyone with GetModule<UiModule>()).

#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Graphic;

class UiModule final : public Module {
 public:
  explicit UiModule(Engine& engine);
  ~UiModule() override;

  static UiModule& Of(Engine& engine);

  Engine& GetEngine() const { return engine_; }
  EventSystem& Events() { return events_; }

  // Screen size in pixels that the canvases fit.
  Vector2 ScreenSize() const;
  void SetScreenSize(const Vector2& size);

  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  // Enabled canvases, the bottom one first.
  std::vector<Canvas*> Canvases() const;

  // Fits the canvases to the screen and arranges every layout group.
  void UpdateLayout();
  // Enabled graphics of every canvas in drawing order (the last one is on top).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // The topmost touch target under the screen point, or null.
  Graphic* GraphicAt(const Vector2& p) const;
  // The quads of the whole interface, bottom first.
  void BuildDrawList(UiDrawList& list);

  void OnPointerEvents() override;
  void OnRender() override;

 private:
  Engine& engine_;
  EventSystem events_;
  std::vector<Ref<Canvas>> canvases_;
  Vector2 screen_{540.0f, 960.0f};
  UiDrawList drawList_;
};

}  // namespace engine
