/*
 * Recomputes the canvas's width-or-height match from the current screen size and stores it when it
 * differs.
 */
#include "toolkit/ui/CanvasExpand.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"

namespace Brassworks::Utilities {

// With a 1080 x 1920 reference and a 1536 x 2048 screen, 2949120 > 2211840 gives 1, the height.
// Equal shapes give 0.
float CanvasExpand::MatchFor(const engine::Vector2& reference, const engine::Vector2& screen) {
  // Wider than the reference (compared without dividing): the height is the tighter side.
  return screen.x * reference.y > reference.x * screen.y ? 1.0f : 0.0f;
}

void CanvasExpand::Fit() {
  engine::Canvas* canvas = GetSceneObject().GetComponent<engine::Canvas>();
  engine::UiModule* ui = GetEngine().FindModule<engine::UiModule>();
  if (!canvas || !ui) return;
  const engine::Vector2 screen = ui->ScreenSize();
  // A screen without area has no shape to compare, so the last match is kept.
  if (screen.x <= 0 || screen.y <= 0) return;
  const float match = MatchFor(canvas->ReferenceResolution(), screen);
  // Fit runs every frame, so the canvas is touched only on a real change.
  if (match != canvas->MatchWidthOrHeight()) canvas->SetMatchWidthOrHeight(match);
}

SALVO_COMPONENT(CanvasExpand) {}

}  // namespace Brassworks::Utilities
