#include "engine/ui/Text.h"

#include "engine/assets/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/FontLibrary.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {
namespace {
float g_sizeScale = 1.0f;
int Scaled(int size) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * g_sizeScale))); }
}  // namespace

float Text::SizeScale() { return g_sizeScale; }
void Text::SetSizeScale(float scale) { g_sizeScale = scale > 0.1f ? scale : 0.1f; }

Vector2 Text::PreferredSize() const { return FontLibrary::Measure(text_, Scaled(fontSize_)); }

void Text::Populate(UiDrawList& list) {
  const RectTransform* rt = Rect();
  if (!rt) return;
  // Drawn at the screen's pixel size so that the glyphs stay sharp at any canvas scale.
  const float scale = std::fabs(GetTransform().LossyScale().x);
  if (scale <= 1e-6f) return;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(Scaled(fontSize_)) * scale)));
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
  if (outlineColor_.a > 0.0f && outlineWidth_ > 0.0f) {
    // Eight copies of the glyphs shifted round the label in the rim's colour, under it.
    const Screen& screen = Screen::Get();
    const float d = outlineWidth_ * std::max(1.0f, static_cast<float>(std::min(screen.Width(), screen.Height())) / 540.0f) / scale;
    Color rim = outlineColor_;
    rim.a *= DrawColor().a;
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * 0.785398163f;
      UiQuad o = QuadFor({x + d * std::cos(angle), y + d * std::sin(angle), w, h});
      o.texture = &picture_;
      o.color = rim;
      list.Add(o);
    }
  }
  UiQuad q = QuadFor({x, y, w, h});
  q.texture = &picture_;
  list.Add(q);
}

SALVO_COMPONENT(Text) {
  t.Base<Graphic>();
  t.Field("text", &Text::text_);
  t.Field("fontSize", &Text::fontSize_);
  t.Field("alignment", &Text::alignment_);
  t.Field("outlineColor", &Text::outlineColor_);
  t.Field("outlineWidth", &Text::outlineWidth_);
  t.Operation("SetText", &Text::SetText);
}

void FitText(Text& label, const std::string& text, int size, int smallest, float width) {
  label.SetFontSize(size);
  label.SetText(text);
  if (width <= 0.0f) return;
  for (int s = size; label.PreferredSize().x > width && s > smallest;) label.SetFontSize(--s);
  std::string shown = text;
  while (label.PreferredSize().x > width && !shown.empty()) {
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
    if (!shown.empty()) shown.pop_back();  // a whole character, its lead byte last
    label.SetText(shown + "\u2026");
  }
}

}  // namespace engine
