#pragma once
// A level for the camera tests, as scene-file text: the cannon with its wheels, trajectory and
// fire button, the tutorial shell, three people on the target layer under the level location,
// a wall that a low shot hits first, the crosshair, the window manager with the game and win
// windows, and the camera rig (aiming and zoom views under a shaken rig object, the bullet
// camera beside them), a full-screen swipe area behind the wheels. The tutorial counts as completed in these tests.

namespace game_test {

inline const char* kLevelRig = R"({"objects": [
  {"id": 1, "name": "Setup", "components": [
    {"type": "FinderInstaller", "fields": {"classNames": ["AudioManager"]}},
    {"type": "LevelLocationInstaller", "fields": {"_levelLocation": 60}}]},
  {"id": 2, "name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioManager", "fields": {"_source": 2}}]},
  {"id": 3, "name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "fields": {"blendTime": 0}}]},
  {"id": 4, "name": "Rig", "transform": {"position": [0, 1, 0]}, "components": [{"type": "CameraShake"}], "children": [
    {"id": 5, "name": "Aim View", "transform": {"position": [0, 4, -9], "rotation": [14, 0, 0]}, "components": [{"type": "VirtualCamera"}]},
    {"id": 6, "name": "Zoom View", "transform": {"position": [2, 30, 10], "rotation": [60, 0, 0]},
     "components": [{"type": "VirtualCamera"}, {"type": "ZoomCamera", "fields": {"_moveSpeed": 6}}]}]},
  {"id": 7, "name": "Bullet View", "active": false, "components": [{"type": "VirtualCamera", "fields": {"priority": 20, "followOffset": [0, 2, -6]}}]},
  {"id": 8, "name": "Cameras", "components": [
    {"type": "CameraController", "fields": {"_bulletCamera": 9, "_mainCamera": 5, "_zoomCamera": 6,
                                             "_shadowDistanceSettings": "ShadowDistanceSettings"}}]},
  {"id": 9, "name": "Bullet Camera", "components": [
    {"type": "BulletCamera", "fields": {"_gameWindow": "TutorialGameWindow", "_camera": 7, "_startDelay": 1, "_minY": 3}}]},

  {"id": 10, "name": "Ground", "transform": {"position": [0, -0.5, 50], "scale": [80, 1, 140]},
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box"}}, {"type": "BoxCollider"}]},
  {"id": 11, "name": "Wall", "active": false, "transform": {"position": [0, 3, 8], "scale": [20, 6, 1]},
   "components": [{"type": "BoxCollider"}]},
  {"id": 12, "name": "Crosshair", "components": [{"type": "DecalProjector"}, {"type": "Crosshair"}]},

  {"id": 20, "name": "Cannon", "components": [
    {"type": "Cannon", "fields": {"ShootPoint": 24, "CannonTransform": 23, "RotatedTranform": 21,
      "_rotationWheel": 25, "_distanceWheel": 26, "_reloadDelay": 0.1, "_reloadTime": 0.1,
      "_projectile": "TutorialShell", "_force": 25}},
    {"type": "Trajectory"}, {"type": "LineRenderer"}],
   "children": [
    {"id": 21, "name": "Turret", "transform": {"position": [0, 1, 0]}, "children": [
      {"id": 22, "name": "Holder", "transform": {"rotation": [0, 0, 180]}, "children": [
        {"id": 23, "name": "Barrel", "children": [{"id": 24, "name": "ShootPoint", "transform": {"position": [0, 0, 1.5]}}]}]}]},
    {"id": 25, "name": "RotationWheelPoint", "transform": {"position": [-1.5, 1, -1]}},
    {"id": 26, "name": "DistanceWheelPoint", "transform": {"position": [1.5, 1, -1]}},
    {"id": 27, "name": "FireButton", "transform": {"position": [0, 0.2, -2]},
     "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.3, 0.6]}}, {"type": "ShootButton"}]}]},

  {"id": 40, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"referenceResolution": [1080, 1920]}}], "children": [
    {"id": 41, "name": "Swipe", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
      {"type": "Image", "fields": {"color": [1, 1, 1, 0]}}, {"type": "SwipeCameraMoving", "fields": {"_speed": 2}}]},
    {"id": 42, "name": "RotationWheel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [300, 300]}},
      {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
      {"type": "RotationSteeringWheelUI", "fields": {"_value": 0, "_valueScale": 10, "_tutorialType": 1}}]},
    {"id": 43, "name": "DistanceWheel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [300, 300]}},
      {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
      {"type": "DistanceSteeringWheelUI", "fields": {"_value": -20, "_valueScale": 15, "_tutorialType": 0}}]}]},

  {"id": 59, "name": "Targets", "children": [
    {"id": 61, "name": "People", "children": [
      {"name": "A", "transform": {"position": [-30, 0.5, 60]}, "components": [{"type": "BaseDamagable"}],
       "children": [{"name": "Body", "layer": 9, "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1.0, 0.6]}}]}]},
      {"name": "B", "transform": {"position": [-32, 0.5, 60]}, "components": [{"type": "BaseDamagable"}],
       "children": [{"name": "Body", "layer": 9, "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1.0, 0.6]}}]}]},
      {"name": "C", "transform": {"position": [-34, 0.5, 60]}, "components": [{"type": "BaseDamagable"}],
       "children": [{"name": "Body", "layer": 9, "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1.0, 0.6]}}]}]}]},
    {"id": 62, "name": "Machines"}]},
  {"id": 60, "name": "Level", "components": [{"type": "LevelLocation", "fields": {"_humansParent": 61, "_mechanismsParent": 62}},
                                             {"type": "EndGameController", "fields": {"_winWindow": "TutorialWinWindow", "_delay": 1}}]},

  {"id": 70, "name": "Windows Setup", "components": [{"type": "WindowsControllerInstaller", "fields": {"controller": "TutorialWindows"}}]}
]})";

}  // namespace game_test
