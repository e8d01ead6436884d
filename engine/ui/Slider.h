#pragma once
// A horizontal slider, left to right from its minimum to its maximum. A press or a drag sets
// the value from the pointer's place across the slider's rectangle. `onValueChanged` reports
// every change of the value (not a value set to what it already was). The optional fill
// rectangle is stretched from the left to the value, the optional handle sits at the value.

#include "engine/assets/EventList.h"
#include "engine/assets/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {


class Slider final : public Selectable, public PointerDragHandler {
 public:
  SALVO_REFLECT(Slider);

  Slider() = default;
  Slider(const Slider&) = default;

  float MinValue() const { return minValue_; }
  void SetMinValue(float v);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);

  float Value() const { return value_; }
  // Clamped to [min, max] (and rounded with whole numbers); raises onValueChanged on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction from the minimum (0) to the maximum (1).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  RectTransform* FillRect() const { return fill_.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* r);

  void OnPointerPress(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnCreate() override { UpdateVisuals(); }

  EventList<float> onValueChanged;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(const Vector2& screenPoint);
  void UpdateVisuals();

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
};

}  // namespace engine
