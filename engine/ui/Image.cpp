#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Populate(UiDrawList& list) {
  const RectTransform* r = Rect();
  if (!r) return;
  const Color c = DrawColor();
  if (c.a <= 0.0f) return;  // invisible, but still a touch target
  list.Add(QuadFor(r->LocalRect()));
}

SALVO_COMPONENT(Image) { t.Base<Graphic>(); }

}  // namespace engine
