#pragma once
// An on-screen steering wheel: an invisible round touch area (an interface image) laid over a
// 3D wheel model. Dragging a finger around its centre changes the value by the signed angle
// swept (`_valueScale` per full turn), within the limits the cannon gives it in Initialize.
// Each accepted step writes Value twice (unclamped, then clamped), turns the touch area with
// the finger and raises onWheelRotate for the wheel model. While the tutorial is not completed
// the wheel also keeps the tutorial's order, direction and amount of turning.
//
// Every pointer id drives the wheel it pressed, so two fingers turn both wheels at once.
// TurnByKeys runs a keyboard step through the same rules as a drag.
//
// A refused step (a limit reached, the tutorial's wrong way) never moves the wheel, however far
// the finger goes on: the wheel follows the way the finger went round, not the short way from
// where it stopped.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/inject/Installer.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "persistence/TutorialStepType.h"

class SteeringWheelUI : public engine::Component,
                        public engine::PointerPressHandler,
                        public engine::PointerDragHandler,
                        public engine::Installer {
  SALVO_REFLECT(SteeringWheelUI);

 public:
  SteeringWheelUI() = default;
  SteeringWheelUI(const SteeringWheelUI&) = default;

  engine::Event<float> onValueChange;
  engine::Event<float> onWheelRotate;

  float Value() const { return _value; }
  void SetValue(float value);

  // Called by the cannon on its first frame: `pos` is the world point of the wheel's 3D model.
  virtual void Initialize(const engine::Vector3& pos, float min, float max);

  void OnPointerPress(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;

  // A keyboard step: `degrees` of turn (positive clockwise) from where the last step ended,
  // through the same rules as a finger's drag step.
  void TurnByKeys(float degrees);

  float MinValue() const { return _minValue; }
  float MaxValue() const { return _maxValue; }
  float SumAngle() const { return _sumAngle; }
  float ValueScale() const { return _valueScale; }
  TutorialStepType TutorialType() const { return _tutorialType; }
  // The touch area's centre on the screen (pixels, with the depth that Initialize gave it).
  engine::Vector3 ScreenCenter() const;

  // Every wheel binds itself in its scene's container under its own class.
  void InstallBindings(engine::Injector& container) override = 0;

 protected:
  virtual bool CanRotate() const = 0;
  virtual bool CanRotateAtAngle(float angle) const = 0;
  bool PrevTutorialStepIsCompleted() const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

  float _value = 0.0f;
  float _valueScale = 1.0f;
  TutorialStepType _tutorialType = TutorialStepType::RotateRight;
  engine::Vector3 _currentHitPoint{0.0f};
  engine::Vector3 _oldPoint{0.0f};
  float _minValue = 0.0f;
  float _maxValue = 0.0f;
  float _deltaAngle = 0.0f;
  float _sumAngle = 0.0f;

 private:
  void Drag(const engine::Vector3& point);
  void StartGesture(const engine::Vector3& point);
  void PlaceOverModel();
  void OnScreenResize(int width, int height);

  engine::Ref<engine::Image> _image;
  bool _initialized = false;
  bool _placeAgain = false;
  engine::Vector3 _modelPoint{0.0f};
  bool _keyDrag = false;  // the last step came from the keyboard
  // The pointer at the last event of the gesture, and the signed angle it swept since
  // `_oldPoint` (summed event by event, so it counts whole turns).
  engine::Vector3 _lastPoint{0.0f};
  float _sweep = 0.0f;
};
