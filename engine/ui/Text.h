#pragma once
// A text label in the interface font. Its pixels are made again only when the text, the
// size it is drawn at or the line alignment changes; the colour is applied when drawing.

#include "engine/assets/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace engine {

class Text final : public Graphic {
 public:
  SALVO_REFLECT(Text);

  Text() = default;
  Text(const Text&) = default;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Height of a line in canvas units.
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  // A rim drawn round the glyphs (for text over the scene), `outlineWidth` screen pixels wide
  // at the reference 540-pixel width; none while its alpha is 0.
  Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(const Color& c) { outlineColor_ = c; }
  float OutlineWidth() const { return outlineWidth_; }

  // Every label's size is multiplied by this (the player's larger-text setting); 1 by default.
  static float SizeScale();
  static void SetSizeScale(float scale);

  // Size of the text in canvas units (widest line, all lines).
  Vector2 PreferredSize() const override;
  void Populate(UiDrawList& list) override;

  // The pixels last made (white, the text in their alpha), and how many times they were made.
  const Texture& Picture() const { return picture_; }
  int RenderCount() const { return renderCount_; }

 private:
  std::string text_;
  int fontSize_ = 48;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  Color outlineColor_{0, 0, 0, 0};
  float outlineWidth_ = 2.0f;

  Texture picture_;
  std::string renderedText_;
  int renderedPixelSize_ = 0;
  TextAnchor renderedAlignment_ = TextAnchor::MiddleCenter;
  int renderCount_ = 0;
};

// Sets `text` on `label` in `size` or, where that is wider than `width` canvas units, in smaller
// type down to `smallest`, and past that cut short with an ellipsis (whole UTF-8 characters).
void FitText(Text& label, const std::string& text, int size, int smallest, float width);

}  // namespace engine
