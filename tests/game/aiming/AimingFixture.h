#pragma once
// A small aiming rig built in code on a 1080 x 1920 screen: a main camera at (0, 0, -10)
// looking along +z, the cannon (turning part, a holder turned 180 degrees about z so that the
// barrel's local x angle is its elevation, the barrel, the muzzle at the barrel's pivot), the two
// wheels on the canvas over their model points, the wheel models, the trajectory with its
// line, the fire and reload buttons as 3D boxes, the two readouts, and a fresh save store.

#include "../../toolkit/SaveFixture.h"
#include "engine/assets/Registry.h"
#include "engine/device/DeviceServices.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/RecordingDevice.h"
#include "engine/inject/Injector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/aiming/AbstractCannonSettingsView.h"
#include "game/aiming/Cannon.h"
#include "game/aiming/Crosshair.h"
#include "game/aiming/DistanceSteeringWheelModel.h"
#include "game/aiming/DistanceSteeringWheelUI.h"
#include "game/aiming/ReloadButton.h"
#include "game/aiming/RotationSteeringWheelModel.h"
#include "game/aiming/RotationSteeringWheelUI.h"
#include "game/aiming/ShootButton.h"
#include "game/aiming/SteeringWheelKeys.h"
#include "game/aiming/Trajectory.h"
#include "game/aiming/WheelSound.h"
#include "game/aiming/WheelTurnSound.h"
#include "persistence/GameSaver.h"

#include <cmath>
#include <string>
#include <vector>

namespace aiming_test {

// Editor data of the rig; tests change it before Build().
struct RigData {
  engine::Vector3 cannonPosition{0, 0, 0};
  float force = 20.0f;
  float reloadDelay = 0.5f;
  float reloadTime = 1.0f;
  float rotationValue = 0.0f, rotationScale = 1.0f;
  float distanceValue = -45.0f, distanceScale = 1.0f;
  float leftMin = -15, leftMax = 15, rightMin = -25, rightMax = -0.1f;
  bool tutorialCompleted = true;
};

// Sets fields by their registered names, as a scene file would.
template <class V>
void SetField(engine::Component& c, const char* name, const V& value) {
  const engine::TypeInfo* t = engine::Registry::Of(c);
  const engine::FieldInfo* f = t ? t->FindField(name) : nullptr;
  if (!f) throw std::runtime_error(std::string("no field ") + name);
  V* p = f->Get<V>(c);
  if (!p) throw std::runtime_error(std::string("field of another type: ") + name);
  *p = value;
}

class AimingTest : public toolkit_test::SaveFixture {
 protected:
  AimingTest() : device(engine::DeviceServices::UseRecording()) {}

  void Build() {
    GameSaver::Save().Tutorial.IsCompleted = data.tutorialCompleted;
    engine::SceneObject& cam = Make("Main Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();

    engine::SceneObject& root = Make("Cannon");
    root.GetTransform().SetPosition(data.cannonPosition);
    engine::SceneObject& turning = Make("Turret", &root.GetTransform());
    engine::SceneObject& holder = Make("Holder", &turning.GetTransform());
    holder.GetTransform().SetLocalEulerAngles({0, 0, 180});
    engine::SceneObject& barrel = Make("Barrel", &holder.GetTransform());
    engine::SceneObject& muzzle = Make("ShootPoint", &barrel.GetTransform());
    engine::SceneObject& rotPoint = Make("RotationWheelPoint", &root.GetTransform());
    rotPoint.GetTransform().SetLocalPosition({-3, 0, 0});
    engine::SceneObject& distPoint = Make("DistanceWheelPoint", &root.GetTransform());
    distPoint.GetTransform().SetLocalPosition({3, 0, 0});

    shell = std::make_unique<engine::Prefab>(MakeShell());
    cannon = &root.AddComponent<Cannon>();
    SetField(*cannon, "ShootPoint", engine::Ref<engine::Transform>(&muzzle.GetTransform()));
    SetField(*cannon, "CannonTransform", engine::Ref<engine::Transform>(&barrel.GetTransform()));
    SetField(*cannon, "RotatedTranform", engine::Ref<engine::Transform>(&turning.GetTransform()));
    SetField(*cannon, "_rotationWheel", engine::Ref<engine::Transform>(&rotPoint.GetTransform()));
    SetField(*cannon, "_distanceWheel", engine::Ref<engine::Transform>(&distPoint.GetTransform()));
    SetField(*cannon, "_force", data.force);
    SetField(*cannon, "_reloadDelay", data.reloadDelay);
    SetField(*cannon, "_reloadTime", data.reloadTime);
    SetField(*cannon, "_leftMin", data.leftMin);
    SetField(*cannon, "_leftMax", data.leftMax);
    SetField(*cannon, "_rightMin", data.rightMin);
    SetField(*cannon, "_rightMax", data.rightMax);
    SetField(*cannon, "_projectile", *shell);
    line = &root.AddComponent<engine::LineRenderer>();
    trajectory = &root.AddComponent<Trajectory>();

    rotationWheel = &WheelUi<RotationSteeringWheelUI>("RotationWheel", data.rotationValue, data.rotationScale,
                                                      TutorialStepType::RotateLeft);
    distanceWheel = &WheelUi<DistanceSteeringWheelUI>("DistanceWheel", data.distanceValue, data.distanceScale,
                                                      TutorialStepType::RotateRight);
    rotationModel = &Make("RotationModel", &rotPoint.GetTransform()).AddComponent<RotationSteeringWheelModel>();
    distanceModel = &Make("DistanceModel", &distPoint.GetTransform()).AddComponent<DistanceSteeringWheelModel>();

    fireButton = &Button<ShootButton>("FireButton", {-1, -4, 0});
    reloadButton = &Button<Korvane::ReloadButton>("ReloadButton", {1, -4, 0});

    engine::SceneObject& audio = Make("Audio");
    audio.AddComponent<engine::AudioSource>();
    audioManager = &audio.AddComponent<AudioManager>();
    audioManager->SetSource(audio.GetComponent<engine::AudioSource>());
    reach = &Readout<MaxDistanceCannonText>("Reach");
    turn = &Readout<RotationCannonText>("Turn");

    // The scene's container binds the single instances and fills the injected fields.
    engine::Injector& in = scene->Service<engine::Injector>();
    in.BindInstance(*audioManager);
    in.InstallAndInject();
  }

  template <class W>
  W& WheelUi(const std::string& name, float value, float scale, TutorialStepType type) {
    engine::Image& img = Box(name, {0, 0}, {400, 400});
    W& w = img.GetSceneObject().template AddComponent<W>();
    SetField(w, "_value", value);
    SetField(w, "_valueScale", scale);
    SetField(w, "_tutorialType", type);
    return w;
  }
  template <class B>
  B& Button(const std::string& name, engine::Vector3 at) {
    engine::SceneObject& o = Make(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>();
    return o.AddComponent<B>();
  }
  template <class R>
  R& Readout(const std::string& name) {
    auto& e = Element(name, {540, 1800}, {400, 100});
    e.GetSceneObject().AddComponent<engine::Text>();
    return e.GetSceneObject().AddComponent<R>();
  }
  static engine::Prefab MakeShell(float mass = 1.0f) {
    std::shared_ptr<engine::SceneObject> s = engine::SceneObject::CreateDetached("Shell");
    s->AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    s->AddComponent<engine::Rigidbody>().SetMass(mass);
    return engine::Prefab(std::move(s), "Shell");
  }

  // Screen point of a world point.
  engine::Vector2 Screen(const engine::Vector3& world) const {
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  engine::Vector2 Center(const SteeringWheelUI& w) const {
    const engine::Vector3 c = w.ScreenCenter();
    return {c.x, c.y};
  }
  // One drag of pointer `id` on a wheel through the event system: press at the centre plus
  // `from`, one move to the centre plus each of `to`, release.
  void Drag(const SteeringWheelUI& w, engine::Vector2 from, const std::vector<engine::Vector2>& to, int id = 0) {
    const engine::Vector2 c = Center(w);
    engine::PointerScript s(*engine, id);
    s.Press(c + from);
    for (const auto& p : to) s.MoveTo(c + p, 1);
    s.Release();
    Frames(s.Frames());
  }
  // Fingers going around a wheel: `degrees` clockwise (negative: counter-clockwise) in steps
  // of at most 30 degrees, at radius 150 from the top.
  void Turn(const SteeringWheelUI& w, float degrees, int id = 0) {
    std::vector<engine::Vector2> to;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / 30.0f)));
    for (int i = 1; i <= steps; ++i) {
      const float a = degrees * static_cast<float>(i) / static_cast<float>(steps) * 0.017453292f;
      to.push_back({150.0f * std::sin(a), 150.0f * std::cos(a)});
    }
    Drag(w, {0, 150}, to, id);
  }
  int Pulses(engine::HapticKind kind) const {
    int n = 0;
    for (auto k : device.Pulses()) n += k == kind;
    return n;
  }

  RigData data;
  engine::RecordingDevice& device;
  engine::Camera* camera = nullptr;
  Cannon* cannon = nullptr;
  engine::LineRenderer* line = nullptr;
  Trajectory* trajectory = nullptr;
  RotationSteeringWheelUI* rotationWheel = nullptr;
  DistanceSteeringWheelUI* distanceWheel = nullptr;
  RotationSteeringWheelModel* rotationModel = nullptr;
  DistanceSteeringWheelModel* distanceModel = nullptr;
  ShootButton* fireButton = nullptr;
  Korvane::ReloadButton* reloadButton = nullptr;
  AudioManager* audioManager = nullptr;
  MaxDistanceCannonText* reach = nullptr;
  RotationCannonText* turn = nullptr;
  std::unique_ptr<engine::Prefab> shell;
};

}  // namespace aiming_test
