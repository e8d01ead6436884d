/*
 * Converts the screen's safe area from pixels to anchor fractions and sets them on the panel's
 * rectangle.
 */
#include "toolkit/ui/SafeArea.h"

#include "engine/assets/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace Brassworks {

void SafeArea::OnCreate() {
  rect = GetSceneObject().GetComponent<engine::RectTransform>();
  if (!rect) rect = &GetSceneObject().AddComponent<engine::RectTransform>();
  SetSafeArea();
}

void SafeArea::SetSafeArea() {
  const auto& screen = engine::Screen::Get();
  const engine::Rect area = screen.SafeArea();
  const float w = static_cast<float>(screen.Width()), h = static_cast<float>(screen.Height());
  // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives anchors (0, 0.05) and
  // (1, 0.95). Width and height must not be zero.
  rect->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
}

SALVO_COMPONENT(SafeArea) {}

}  // namespace Brassworks
