/*
 * Turns a label into one textured quad for the interface pass. Populate asks FontLibrary for a
 * picture at screen pixel size, keeps it with the inputs it was made from, and divides its size by
 * the canvas scale to place it in the rectangle. The colour goes into the quad, so recolouring
 * makes no new picture.
 */
#include "engine/ui/Text.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

Vector2 Text::PreferredSize() const { return FontLibrary::Measure(text_, fontSize_); }

void Text::Populate(UiDrawList& list) {
  const RectTransform* rt = Rect();
  if (!rt) return;
  // Drawn at the screen's pixel size so that the glyphs stay sharp at any canvas scale.
  const float scale = std::fabs(GetTransform().LossyScale().x);
  if (scale <= 1e-6f) return;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
  // The count test forces a first picture even when the inputs equal the defaults.
  if (renderCount_ == 0 || text_ != renderedText_ || pixelSize != renderedPixelSize_ ||
      alignment_ != renderedAlignment_) {
    FontLibrary::Render(text_, pixelSize, AnchorFractionX(alignment_), picture_);
    renderedText_ = text_;
    renderedPixelSize_ = pixelSize;
    renderedAlignment_ = alignment_;
    ++renderCount_;
  }
  if (text_.empty() || DrawColor().a <= 0.0f) return;
  const engine::Rect r = rt->LocalRect();
  const float w = picture_.Width() / scale, h = picture_.Height() / scale;
  const float x = r.x + (r.width - w) * AnchorFractionX(alignment_);
  const float y = r.y + (r.height - h) * AnchorFractionY(alignment_);
  UiQuad q = QuadFor({x, y, w, h});
  // The quad points at this component's own picture, so the component must outlive the use of the
  // list.
  q.texture = &picture_;
  list.Add(q);
}

SALVO_COMPONENT(Text) {
  t.Base<Graphic>();
  t.Field("text", &Text::text_);
  t.Field("fontSize", &Text::fontSize_);
  t.Field("alignment", &Text::alignment_);
  t.Operation("SetText", &Text::SetText);
}

}  // namespace engine
