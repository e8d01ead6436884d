// The cannon rig: the cannon on its turning base, the two steering wheels, the fire and reload buttons, the crosshair and the views; its fire and load animations.

#include "tools/author/models/Families.h"
#include "tools/author/models/ModelParts.h"

#include <algorithm>
#include <cmath>

namespace author::models {

namespace {

// The ratchet of a wheel while it turns: WheelSound fades one of two looping sources in and
// out (the first for turns anticlockwise, the second clockwise), WheelTurnSound drives it from
// the wheel's turns. The sources sit on two children of the model, linked as MODEL/TurnSoundLeft
// and MODEL/TurnSoundRight.
void WheelTurnSounds(Links& links, Json& model) {
  Json sources = Json::array();
  for (int k = 0; k < 2; ++k) {
    Json s = Obj(k == 0 ? "TurnSoundLeft" : "TurnSoundRight");
    const std::string link = model["name"].get<std::string>() + "/" + s["name"].get<std::string>();
    links.Name(s, link);
    s["components"].push_back(Comp("AudioSource", {{"clip", "WheelSound"}, {"loop", true}, {"volume", 0}}));
    Add(model, s);
    sources.push_back(Links::To(link));
  }
  model["components"].push_back(Comp("WheelSound", {{"_audioSources", sources}, {"_maxVolume", 0.6f}, {"_decaySpeed", 6}}));
  model["components"].push_back(Comp("WheelTurnSound", {{"_restTime", 0.15f}}));
}

Json SteeringWheel(Links& links, const std::string& name, const char* modelType, const Json& rim) {
  // A ship's wheel lying in its model's x-z plane: a ring, six spokes, a hub and handles.
  Json model = Obj(name, Vector3(0.0f), {-75, 0, 0});
  links.Name(model, name);
  model["components"].push_back(Comp(modelType));
  MeshShape ring = MB::Torus(0.46f, 0.06f, 20, 6);
  Json r = Obj("Rim");
  Shape(r, ring, rim);
  Add(model, r);
  MeshShape spokes, handles;
  for (int k = 0; k < 6; ++k) {
    const float a = 60.0f * k;
    spokes.Append(MB::Box({0.05f, 0.05f, 0.9f}), At({0, 0.0f, 0}, {0, a, 0}));
    handles.Append(MB::Lathe({{0.035f, 0}, {0.05f, 0.05f}, {0.04f, 0.16f}, {0, 0.18f}}, 6),
                   At(Vector3(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a))) * 0.52f, {90, a, 0}));
  }
  Json sp = Obj("Spokes");
  Shape(sp, spokes, C(0.86f, 0.78f, 0.6f));
  Add(model, sp);
  Json hd = Obj("Handles");
  Shape(hd, handles, C(0.86f, 0.78f, 0.6f));
  Add(model, hd);
  Json hub = Obj("Hub");
  Shape(hub, MB::Lathe({{0.12f, -0.06f}, {0.12f, 0.05f}, {0.07f, 0.09f}, {0, 0.1f}}, 10), C(0.95f, 0.78f, 0.2f));
  Add(model, hub);
  WheelTurnSounds(links, model);
  return model;
}

// `touch` is the half width of the square a press reaches (at least the cap's, 1.1 radius); `id`,
// when not 0, is where the rig's numbering jumps.
Json Button3D(Links& links, const std::string& name, int id, const Vector3& pos, const Json& cap, float radius,
              const std::string& type, float touch = 0.0f) {
  Json b = Obj(name, pos);
  links.Name(b, name, id);
  const float reach = std::max(radius * 1.1f, touch) * 2.0f;
  b["components"].push_back(Comp("BoxCollider", {{"size", V({reach, 0.4f, reach})}, {"center", V({0, 0.1f, 0})}}));
  b["components"].push_back(Comp("Animator", {{"controller", "ButtonController"}}));
  b["components"].push_back(Comp(type, {{"_sound", {{"Clip", "ButtonSound"}, {"Volume", 0.8f}}}}));
  Json base = Obj("Base");
  Shape(base, MB::Lathe({{radius * 1.25f, -0.12f}, {radius * 1.25f, 0.0f}, {radius * 1.05f, 0.06f}, {0, 0.06f}}, 16),
        C(0.22f, 0.22f, 0.24f));
  Add(b, base);
  Json top = Obj("Cap");
  Shape(top, MB::Lathe({{radius, 0.0f}, {radius, 0.14f}, {radius * 0.8f, 0.22f}, {0, 0.24f}}, 16), cap);
  Add(b, top);
  return b;
}

std::string CannonRig() {
  const Json iron = C(0.22f, 0.24f, 0.27f), wood = C(0.55f, 0.36f, 0.2f), steel = C(0.42f, 0.45f, 0.4f);
  // The rig's groups start their ids at round numbers (the cannon 10, its holder 14, the wheels 20
  // and 25, the buttons 30, the views 40, the bullet camera 44), as the committed file has them;
  // a level's zoom start overrides the zoom view, 41, by its id.
  Links links;
  Json root = Obj("Cannon Rig");
  // The camera first: the cannon places the wheels' touch areas through it when it is created.
  Json cam = Obj("Main Camera", {0, 7.6f, -11.5f}, {20, 0, 0});
  cam["components"].push_back(Comp("Camera", {{"fieldOfView", 52}, {"farClipPlane", 600}}));
  cam["components"].push_back(Comp("CameraBrain", {{"blendTime", 0.5f}}));
  Add(root, cam);
  // The views: aiming behind the cannon (shaken on each shot), a zoom view high over the field,
  // and the bullet camera that follows a shot that will end the level.
  Json cannon = Obj("Cannon");
  links.Name(cannon, "Cannon", 10);
  cannon["components"] = Json::array(
      {Comp("Cannon", {{"ShootPoint", Links::To("ShootPoint")}, {"CannonTransform", Links::To("Barrel")},
                       {"RotatedTranform", Links::To("Turret")}, {"_rotationWheel", Links::To("RotationWheelPoint")},
                       {"_distanceWheel", Links::To("DistanceWheelPoint")}, {"_reloadDelay", 0.4f}, {"_reloadTime", 0.8f},
                       {"_projectile", "LevelShell"},
                       {"_force", 32}, {"_leftMin", -30}, {"_leftMax", 30}, {"_rightMin", -35}, {"_rightMax", -0.1f},
                       {"_muzzleFlashTemplate", "MuzzleFlash"}, {"_muzzleFlashPoint", Links::To("ShootPoint")},
                       {"_shotSound", Links::To("ShotSound")}}),
       Comp("Trajectory"), Comp("LineRenderer", {{"width", 0.14f}, {"color", C(1, 0.86f, 0.25f)}}),
       Comp("Animator", {{"controller", "LevelCannonController"}}), Comp("CannonAnimator")});
  // A carriage on a turning base.
  Json base = Obj("Base");
  links.Name(base, "Base");
  MeshShape b = MB::Lathe({{1.25f, 0}, {1.25f, 0.18f}, {1.05f, 0.3f}, {0.8f, 0.34f}, {0, 0.34f}}, 14);
  Shape(base, b, C(0.36f, 0.34f, 0.31f));
  Add(cannon, base);
  Json turret = Obj("Turret", {0, 0.34f, 0});
  links.Name(turret, "Turret");
  MeshShape carriage;
  for (int side = -1; side <= 1; side += 2)
    carriage.Append(MB::Extrude({{-0.7f, 0}, {0.7f, 0}, {0.35f, 0.85f}, {-0.25f, 0.95f}}, 0.16f),
                    At({side * 0.42f, 0, 0}, {0, 90, 0}));
  carriage.Append(MB::Box({1.0f, 0.18f, 1.3f}), At({0, 0.09f, 0}));
  Json body = Obj("Carriage");
  Shape(body, carriage, wood);
  Add(turret, body);
  for (int side = -1; side <= 1; side += 2) {
    Json w = Obj(side < 0 ? "WheelL" : "WheelR", {side * 0.62f, 0.15f, 0.15f}, {0, 0, 90});
    MeshShape wheel;
    wheel.Append(MB::Torus(0.4f, 0.06f, 16, 5));
    for (int k = 0; k < 4; ++k) wheel.Append(MB::Box({0.05f, 0.06f, 0.8f}), At(Vector3(0.0f), {0, 45.0f * k, 0}));
    wheel.Append(MB::Lathe({{0.1f, -0.08f}, {0.1f, 0.08f}}, 8));
    Shape(w, wheel, C(0.42f, 0.27f, 0.15f));
    Add(turret, w);
  }
  Json holder = Obj("Holder", {0, 0.85f, 0}, {0, 0, 180});
  links.Name(holder, "Holder", 14);
  Json barrel = Obj("Barrel", Vector3(0.0f), {20, 0, 0});
  links.Name(barrel, "Barrel");
  Json tube = Obj("Tube");
  links.Name(tube, "Tube");
  // Breech to muzzle along +z.
  MeshShape t = MB::Lathe({{0, -0.55f}, {0.2f, -0.5f}, {0.3f, -0.35f}, {0.3f, 0.1f}, {0.26f, 0.2f}, {0.22f, 1.2f},
                           {0.2f, 1.55f}, {0.25f, 1.6f}, {0.25f, 1.78f}, {0.16f, 1.8f}, {0.16f, 1.5f}},
                          14);
  MeshShape tz;
  tz.Append(t, At(Vector3(0.0f), {90, 0, 0}));
  tz.Append(MB::Lathe({{0.07f, -0.4f}, {0.07f, 0.4f}}, 8), At(Vector3(0.0f), {0, 0, 90}));  // trunnions
  Shape(tube, tz, iron);
  Add(barrel, tube);
  Json muzzle = Obj("ShootPoint", {0, 0, 1.9f});
  links.Name(muzzle, "ShootPoint");
  Add(barrel, muzzle);
  Json sound = Obj("ShotSound");
  links.Name(sound, "ShotSound");
  sound["components"].push_back(Comp("AudioSource", {{"clip", "ShotSound"}}));
  Add(barrel, sound);
  Add(holder, barrel);
  Add(turret, holder);
  Add(cannon, turret);
  // The two wheels in front, left turns, right raises; the fire and reload buttons between.
  Json rot = Obj("RotationWheelPoint", {-2.0f, 0.9f, -1.7f});
  links.Name(rot, "RotationWheelPoint", 20);
  Add(rot, SteeringWheel(links, "RotationWheelModel", "RotationSteeringWheelModel", C(0.62f, 0.16f, 0.12f)));
  Json dist = Obj("DistanceWheelPoint", {2.0f, 0.9f, -1.7f});
  links.Name(dist, "DistanceWheelPoint", 25);
  Add(dist, SteeringWheel(links, "DistanceWheelModel", "DistanceSteeringWheelModel", C(0.14f, 0.3f, 0.6f)));
  for (Json* post : {&rot, &dist}) {
    Json stand = Obj("Post", {0, -0.9f, 0.12f});
    Shape(stand, MB::Lathe({{0.22f, 0}, {0.16f, 0.1f}, {0.07f, 0.15f}, {0.06f, 0.8f}, {0, 0.8f}}, 8), steel);
    Add(*post, stand);
  }
  Add(cannon, rot);
  Add(cannon, dist);
  Add(cannon, Button3D(links, "FireButton", 30, {-0.55f, 0.2f, -3.1f}, C(0.88f, 0.16f, 0.1f), 0.38f, "ShootButton"));
  // The small reload button takes presses a little round its cap, so that a finger's target
  // is 48 dp on a phone.
  Add(cannon, Button3D(links, "ReloadButton", 0, {0.6f, 0.2f, -3.1f}, C(0.15f, 0.45f, 0.9f), 0.28f, "ReloadButton", 0.4f));
  Json deck = Obj("Deck", {0, 0.02f, -2.1f});
  Shape(deck, MB::Extrude({{-2.9f, -1.6f}, {2.9f, -1.6f}, {2.6f, 1.4f}, {-2.6f, 1.4f}}, 0.05f), C(0.5f, 0.42f, 0.33f), false);
  deck["transform"]["rotation"] = V({90, 0, 0});
  Add(cannon, deck);
  Add(root, cannon);

  Json crosshair = Obj("Crosshair", {0, 100, 0}, {90, 0, 0});
  crosshair["components"].push_back(
      Comp("DecalProjector", {{"texture", "pictures/crosshair.png"}, {"size", Json::array({5, 5})}, {"depth", 120}}));
  crosshair["components"].push_back(Comp("Crosshair"));
  Add(root, crosshair);

  Json rig = Obj("View Rig");
  rig["components"].push_back(Comp("CameraShake"));
  Json aim = Obj("Aim View", {0, 7.6f, -11.5f}, {20, 0, 0});
  links.Name(aim, "Aim View", 40);
  aim["components"].push_back(Comp("VirtualCamera", {{"fieldOfView", 52}}));
  Add(rig, aim);
  Json zoom = Obj("Zoom View", {0, 34, 22}, {62, 0, 0});
  links.Name(zoom, "Zoom View", 41);
  zoom["components"].push_back(Comp("VirtualCamera", {{"fieldOfView", 52}}));
  zoom["components"].push_back(Comp("ZoomCamera", {{"_moveSpeed", 8}}));
  Add(rig, zoom);
  Add(root, rig);
  Json bulletView = Obj("Bullet View");
  links.Name(bulletView, "Bullet View");
  bulletView["active"] = false;  // on only while it follows a shell; live at once it would take the brain
  bulletView["components"].push_back(
      Comp("VirtualCamera", {{"priority", 20}, {"followOffset", V({0, 2.5f, -7})}, {"fieldOfView", 55}}));
  Add(root, bulletView);
  Json controller = Obj("Cameras");
  controller["components"].push_back(Comp("CameraController", {{"_bulletCamera", Links::To("Bullet Camera")},
                                                               {"_mainCamera", Links::To("Aim View")},
                                                               {"_zoomCamera", Links::To("Zoom View")},
                                                               {"_shadowDistanceSettings", "ShadowDistanceSettings"}}));
  Add(root, controller);
  Json bullet = Obj("Bullet Camera");
  links.Name(bullet, "Bullet Camera", 44);
  bullet["components"].push_back(
      Comp("BulletCamera", {{"_gameWindow", "GameWindow"}, {"_camera", Links::To("Bullet View")}, {"_startDelay", 0.4f}, {"_minY", 2}}));
  Add(root, bullet);
  return Prefab(root, links);
}

std::string CannonClip(bool fire) {
  auto key = [](float t, Vector3 v) { return Json{{"time", t}, {"value", V(v)}}; };
  Json curves = Json::array();
  if (fire)
    curves.push_back({{"path", "Turret/Holder/Barrel/Tube"}, {"property", "position"},
                      {"keys", Json::array({key(0, {0, 0, 0}), key(0.05f, {0, 0, -0.4f}), key(0.35f, {0, 0, 0})})}});
  else
    curves.push_back({{"path", "Turret/Holder/Barrel/Tube"}, {"property", "scale"},
                      {"keys", Json::array({key(0, {1, 1, 1}), key(0.15f, {1.08f, 1.08f, 0.96f}), key(0.35f, {1, 1, 1})})}});
  return Asset("AnimationClip", {{"curves", curves}});
}

std::string CannonController() {
  return Asset("AnimatorController",
               {{"states", Json::array({{{"name", "Idle"}}, {{"name", "Load"}, {"clip", "LevelCannonLoad"}},
                                        {{"name", "Fire"}, {"clip", "LevelCannonFire"}}})},
                {"defaultState", "Idle"},
                {"transitions", Json::array({{{"from", "Load"}, {"to", "Idle"}, {"exitTime", 1}},
                                             {{"from", "Fire"}, {"to", "Idle"}, {"exitTime", 1}}})}});
}

}  // namespace

ModelFiles CannonModels() {
  return {
      {"prefabs/CannonRig.json", CannonRig()},
      {"assets/LevelCannonFire.json", CannonClip(true)},
      {"assets/LevelCannonLoad.json", CannonClip(false)},
      {"assets/LevelCannonController.json", CannonController()},
  };
}

}  // namespace author::models
