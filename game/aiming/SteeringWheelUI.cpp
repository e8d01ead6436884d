#include "game/aiming/SteeringWheelUI.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/inject/Injector.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "persistence/GameSaver.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a keyboard step starts, above the wheel's centre on the screen.
constexpr float kKeyRadius = 100.0f;

bool HasStep(const Tutorial& t, TutorialStepType s) {
  return std::find(t.Steps.begin(), t.Steps.end(), s) != t.Steps.end();
}

}  // namespace

void SteeringWheelUI::OnCreate() {
  _image = GetSceneObject().GetComponent<engine::Image>();
  GetEngine().GetModule<engine::Screen>().onResize.Add(this, &SteeringWheelUI::OnScreenResize);
}

void SteeringWheelUI::OnDestroy() {
  if (auto* screen = GetEngine().FindModule<engine::Screen>())
    screen->onResize.Remove(this, &SteeringWheelUI::OnScreenResize);
}

void SteeringWheelUI::SetValue(float value) {
  _value = value;
  onValueChange.Raise(_value);
}

void SteeringWheelUI::Initialize(const engine::Vector3& pos, float min, float max) {
  // Zero alpha hides the image but leaves it enabled; Drag disables it when the tutorial turn is
  // done.
  if (_image) _image->SetColor(engine::Color(0, 0, 0, 0));
  // Sends the starting value as it stands, before the limits are stored, so listeners must already
  // be subscribed to receive it.
  onValueChange.Raise(_value);
  _minValue = min;
  _maxValue = max;
  _modelPoint = pos;
  _initialized = true;
  PlaceOverModel();
}

void SteeringWheelUI::PlaceOverModel() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  GetTransform().SetPosition(camera->WorldToScreenPoint(_modelPoint));
}

// Before Initialize there is no model point to return to, so the request is ignored.
void SteeringWheelUI::OnScreenResize(int, int) { _placeAgain = _initialized; }

void SteeringWheelUI::OnFrame() {
  // The canvas is fitted to a new screen size in the pointer phase; lay the touch area over
  // the model again after that.
  if (!_placeAgain) return;
  _placeAgain = false;
  PlaceOverModel();
}

engine::Vector3 SteeringWheelUI::ScreenCenter() const { return GetTransform().Position(); }

void SteeringWheelUI::OnPointerPress(const engine::PointerEvent& e) {
  StartGesture(engine::Vector3(e.position.x, e.position.y, 0.0f));
  _keyDrag = false;
}

void SteeringWheelUI::StartGesture(const engine::Vector3& point) {
  _oldPoint = _lastPoint = point;
  _sweep = 0.0f;
}

void SteeringWheelUI::OnPointerDrag(const engine::PointerEvent& e) {
  _keyDrag = false;
  Drag(engine::Vector3(e.position.x, e.position.y, 0.0f));
}

void SteeringWheelUI::TurnByKeys(float degrees) {
  const engine::Vector3 c = ScreenCenter();
  if (!_keyDrag) {
    StartGesture(engine::Vector3(c.x, c.y + kKeyRadius, 0.0f));
    _keyDrag = true;
  }
  // Turn the last point about the centre on the screen; clockwise (y up) for positive degrees.
  const float r = degrees / engine::Rad2Deg;
  const float x = _oldPoint.x - c.x, y = _oldPoint.y - c.y;
  const engine::Vector3 next(c.x + x * std::cos(r) + y * std::sin(r), c.y - x * std::sin(r) + y * std::cos(r), 0.0f);
  Drag(next);
}

void SteeringWheelUI::Drag(const engine::Vector3& point) {
  const engine::Vector3 c = ScreenCenter();
  const engine::Vector3 n = GetTransform().Forward();
  // The way the finger went round since the last accepted step, followed event by event: the
  // angle between two points alone cannot tell a long turn one way from a short one the other.
  _sweep += engine::math::SignedAngle(point - c, _lastPoint - c, n);
  _lastPoint = point;
  Tutorial& tutorial = GameSaver::Save().Tutorial;
  if (!tutorial.IsCompleted && !PrevTutorialStepIsCompleted()) return;
  if (!tutorial.IsCompleted && !CanRotate()) {
    if (_image) _image->SetEnabled(false);
    tutorial.CompleteStep(_tutorialType);
    return;
  }
  _currentHitPoint = point;
  _deltaAngle = engine::math::SignedAngle(_currentHitPoint - c, _oldPoint - c, n);
  // Past half a turn the short way round points back: a finger that went on turning a refused
  // way must not move the wheel the other way. The step is then the finger's own sweep, which
  // the limits and the tutorial refuse again.
  if ((_deltaAngle > 0.0f) != (_sweep > 0.0f) && _sweep != 0.0f && _deltaAngle != 0.0f) _deltaAngle = _sweep;
  const float step = _deltaAngle / 360.0f * _valueScale;
  if ((step > 0.0f && _value == _maxValue) || (step < 0.0f && _value == _minValue)) return;
  if (!tutorial.IsCompleted && !HasStep(tutorial, _tutorialType) && !CanRotateAtAngle(_deltaAngle)) return;
  SetValue(_value + step);
  SetValue(_value < _minValue ? _minValue : (_value > _maxValue ? _maxValue : _value));
  GetTransform().RotateAround(GetTransform().Position(), n, -_deltaAngle);
  _oldPoint = _currentHitPoint;
  _sweep = 0.0f;
  onWheelRotate.Raise(_deltaAngle);
  _sumAngle += _deltaAngle;
}

bool SteeringWheelUI::PrevTutorialStepIsCompleted() const {
  if (_tutorialType == TutorialStepType::RotateRight) return true;
  // Relies on the enum numbering the steps consecutively in tutorial order, with RotateRight
  // handled above as the first.
  const auto prev = static_cast<TutorialStepType>(static_cast<int>(_tutorialType) - 1);
  return HasStep(GameSaver::Save().Tutorial, prev);
}

SALVO_COMPONENT(SteeringWheelUI) {
  t.Field("_value", &SteeringWheelUI::_value);
  t.Field("_valueScale", &SteeringWheelUI::_valueScale);
  t.Field("_tutorialType", &SteeringWheelUI::_tutorialType);
  t.Operation("SetValue", &SteeringWheelUI::SetValue);
}
