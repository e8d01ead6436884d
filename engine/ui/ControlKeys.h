#pragma once
// Keys stand in for fingers. A key bound to a control (the fire key to the fire button, the
// arrow keys to a steering wheel) acts only where a touch on that control would: when a press at
// the control's place on the screen would reach the control itself. An open window's dim layer,
// a panel or another element in front of it, the control's own touch area switched off, or the
// control out of the main camera's view all leave its keys dead. This is the one rule for game
// keys; every component that reads a key for a control asks it.

#include "engine/math/Math.h"

#include <optional>

namespace engine {

class Engine;
class SceneObject;

// The control's place on the screen in pixels (bottom-left origin): the centre of an interface
// element's rectangle, or the main camera's projection of a 3D object's collider centre (its
// position when it has no collider). None when a 3D object lies behind the camera or there is
// no main camera.
std::optional<Vector2> ControlScreenPlace(const SceneObject& control);

// True when a press at the control's screen place would be taken by the control (or by an
// object inside it).
bool KeysReach(Engine& engine, const SceneObject& control);

}  // namespace engine
