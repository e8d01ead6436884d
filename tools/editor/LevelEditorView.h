#pragma once
// The editor's scene, made when it opens: a free camera round a point of the level (a virtual
// camera that the main camera's brain follows; a drag on open ground turns it round the point,
// two fingers pinch to come nearer and move the point, the mouse wheel and the "+"/"-" buttons
// zoom),
// the palette along the bottom (a tap picks what a tap on the ground places), the buttons
// "Undo", "Redo", "Try", "Prove" and "Save" along the top, and for the thing picked (a tap on
// it) a ring with a turn handle: a drag on the thing moves it, a drag on the handle turns it,
// "Turn", "Seed" and "Delete" act on it. Every edit goes to the level in hand (LevelEditor) and
// shows when the scene is made again from it.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandlers.h"
#include "tools/editor/EditedLevel.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class RectTransform;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace editor {

class LevelEditor;

class LevelEditorView : public engine::Component,
                        public engine::PointerPressHandler,
                        public engine::PointerDragHandler,
                        public engine::PointerReleaseHandler {
 public:
  void OnCreate() override;
  void OnFrame() override;
  void OnPointerPress(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerRelease(const engine::PointerEvent& e) override;

  // The ground point under a screen point (pixels from the bottom-left), if the view meets it.
  std::optional<engine::Vector3> GroundAt(const engine::Vector2& screen) const;
  // The screen point of a level point.
  engine::Vector2 ScreenOf(const engine::Vector3& world) const;
  // The thing of the level nearest a ground point, within its reach.
  std::optional<Item> ItemAt(const engine::Vector3& ground) const;
  // Where the turn handle of the picked thing stands: on the ground at its right.
  engine::Vector3 HandleOf(const Item& item) const;

 private:
  enum class Gesture { None, Orbit, Move, Turn, Pinch };
  LevelEditor& Editor() const;
  void BuildInterface();
  void ShowPalette();
  void Edited();  // the level changed: the scene is made again from it
  void PlaceMarks();
  engine::SceneObject* ObjectOf(const Item& item) const;
  float ReachOf(const Item& item) const;

  engine::Transform* view_ = nullptr;     // the virtual camera's object
  engine::Transform* ring_ = nullptr;     // round the thing picked
  engine::Transform* handle_ = nullptr;   // its turn handle
  engine::Transform* cannonMark_ = nullptr;
  engine::Text* status_ = nullptr;
  std::string statusShown_;  // the status line as asked for (the label may show it smaller or cut short)
  engine::SceneObject* selectionBar_ = nullptr;
  std::vector<engine::SceneObject*> paletteButtons_;
  std::vector<engine::Text*> paletteLabels_;
  std::vector<std::string> paletteShown_;  // each palette label as asked for

  Gesture gesture_ = Gesture::None;
  std::map<int, engine::Vector2> pointers_;  // the pointers down on the view, by id
  float pinchSpan_ = 0;
  engine::Vector2 pinchCentre_{0.0f};
  engine::Vector2 pressAt_{0.0f};
  bool moved_ = false;
  std::optional<Item> dragged_;
  engine::Vector3 dragTo_{0.0f};
  float dragYaw_ = 0;
};

// The try scene's own controls: "Back" to the editor, the shots fired and, once every target is
// down, the win and its shots; while a proof runs, its progress bar. Playing one of the player's
// levels from the level map, "Back" goes to the game's start (the player's place in the game).
class EditorTryControls : public engine::Component {
 public:
  void OnCreate() override;
  void OnFrame() override;
  int Shots() const { return shots_; }
  void SetPlaying(std::string level) { playing_ = std::move(level); }

 private:
  engine::Text* label_ = nullptr;
  engine::SceneObject* bar_ = nullptr;
  engine::SceneObject* back_ = nullptr;
  engine::RectTransform* fill_ = nullptr;
  int shots_ = 0;
  bool won_ = false;
  std::string playing_;
};

}  // namespace editor
