/*
 * Walks a subtree depth-first, calling Arrange on an object's enabled layout groups before
 * visiting its children, then re-resolves rectangle positions from the root down; an inactive
 * object cuts off its branch.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutRebuilder::RebuildTree(SceneObject& root) {
  if (!root.ActiveSelf()) return;
  for (HorizontalLayoutGroup* g : root.GetComponents<HorizontalLayoutGroup>())
    if (g->Enabled()) g->Arrange();
  for (const auto& ch : root.Children()) RebuildTree(*ch);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  RebuildTree(root.GetSceneObject());
  root.ApplyLayout();
}

}  // namespace engine
