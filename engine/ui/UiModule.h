#pragma once
// The interface module: keeps the canvases, fits them to the screen (engine::Screen) and
// follows its changes, arranges layout groups, routes pointer input (EventSystem) in the
// frame's pointer phase — the window's mouse and touch events included — and draws the
// interface in the renderer's overlay pass, over the 3D view. Created by the first canvas (or
// by anyone with GetModule<UiModule>()).

#include "engine/core/Event.h"
#include "engine/core/Module.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SdlPointerInput.h"
#include "engine/ui/UiDrawList.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class Component;
class Graphic;
class HorizontalLayoutGroup;
class QuadBatch;
class RenderSystem;
class Screen;

class UiModule final : public Module {
 public:
  explicit UiModule(Engine& engine);
  ~UiModule() override;

  static UiModule& Of(Engine& engine);

  Engine& GetEngine() const { return engine_; }
  EventSystem& Events() { return events_; }

  // Screen size in pixels that the canvases fit (the Screen module's).
  Vector2 ScreenSize() const;

  // Graphics and layout groups that are enabled on active objects.
  void AddGraphic(Graphic& g);
  void RemoveGraphic(Graphic& g);
  void AddLayoutGroup(HorizontalLayoutGroup& g);
  void RemoveLayoutGroup(HorizontalLayoutGroup& g);

  void AddCanvas(Canvas& c);
  void RemoveCanvas(Canvas& c);
  // Enabled canvases, the bottom one first.
  std::vector<Canvas*> Canvases() const;

  // Fits the canvases to the screen and arranges every layout group.
  void UpdateLayout();
  // Enabled graphics of every canvas in drawing order (the last one is on top).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  // The topmost touch target under the screen point, or null (one cut away there by a
  // RectMask above it takes nothing).
  Graphic* GraphicAt(const Vector2& p) const;
  // The quads of the whole interface, bottom first.
  void BuildDrawList(UiDrawList& list);
  // Lays out and draws the interface into the overlay.
  void DrawOverlay(QuadBatch& batch);

  void OnPointerEvents() override;

 private:
  // A graphic to draw and the screen rectangle the masks above it leave it (none: all of it).
  struct Drawn {
    Graphic* graphic;
    std::optional<Rect> clip;
  };
  std::vector<Drawn> Collect() const;

  Engine& engine_;
  EventSystem events_;
  SdlPointerInput sdlInput_;
  Screen& screen_;
  RenderSystem& render_;
  EventConnection resize_, overlay_, sdl_;
  std::vector<Ref<Canvas>> canvases_;
  std::unordered_map<const Component*, Graphic*> graphics_;
  std::vector<Ref<HorizontalLayoutGroup>> groups_;
  UiDrawList drawList_;
};

}  // namespace engine
