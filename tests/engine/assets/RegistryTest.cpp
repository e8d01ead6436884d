// The type registry: fields and operations by name, inheritance, records, assets, event lists.

#include "engine/assets/FieldJson.h"
#include "engine/assets/Registry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

#include <fstream>

namespace regtest {

// Stored in JSON as the number, so 1 reads as Fast and 1.5 is refused.
enum class Mode { Slow = 0, Fast = 1 };

struct Sound {
  std::string clip;
  // Applies when the JSON leaves the field out, as the "boom" sound in the resources test does.
  float volume = 1.0f;
};

class Settings : public engine::Asset {
 public:
  // An asset file with no "fields" keeps this 3, which is how the test recognises that "Spare" was
  // loaded with defaults.
  int retries = 3;
  std::vector<Sound> sounds;
  // Refers to another asset by name, so loading one asset can bring in a second.
  engine::AssetRef<Settings> fallback;
};

class Base : public engine::Component {
  SALVO_REFLECT(Base);

 public:
  float Speed() const { return _speed; }
  int hits = 0;
  void Hit() { ++hits; }

 private:
  // Private, yet registered by name below, so the tests can set it through the registry and check
  // the result with Speed().
  float _speed = 2.0f;
};

// Carries one field of each kind that the JSON tests exercise: enum, rotation, colour, list, scene
// reference, asset reference and event lists.
class Gun : public Base {
  SALVO_REFLECT(Gun);

 public:
  Mode mode = Mode::Slow;
  engine::Quaternion aim{1, 0, 0, 0};
  engine::Color tint;
  std::vector<engine::Vector3> points;
  engine::Ref<engine::Transform> muzzle;
  engine::AssetRef<Settings> settings;
  engine::EventList<float> onFired;
  engine::EventList<bool> onToggled;
  // Left out of the registration together with lastText, so calling operations does not change
  // what WriteFields produces.
  double lastValue = 0;
  std::string lastText;
  void SetValue(float v) { lastValue = v; }
  void SetText(const std::string& s) { lastText = s; }
  void Toggle(bool b) { lastValue = b ? 1 : -1; }
};

SALVO_RECORD(Sound) {
  t.Field("clip", &Sound::clip);
  t.Field("volume", &Sound::volume);
}

SALVO_ASSET(Settings) {
  t.Field("retries", &Settings::retries);
  t.Field("sounds", &Settings::sounds);
  t.Field("fallback", &Settings::fallback);
}

SALVO_COMPONENT(Base) {
  t.Field("_speed", &Base::_speed);
  t.Operation("Hit", &Base::Hit);
}

SALVO_COMPONENT(Gun) {
  // Brings in the base's fields ahead of Gun's own, which gives the order the tests check:
  // "_speed" at 0 and "mode" at 1. The base's operations become available as well, so "Hit" can be
  // found on Gun.
  t.Base<Base>();
  t.Field("mode", &Gun::mode);
  t.Field("aim", &Gun::aim);
  t.Field("tint", &Gun::tint);
  t.Field("points", &Gun::points);
  // MissingRequired reports this field while it is null. Reading JSON that omits it is not an
  // error in itself.
  t.Field("muzzle", &Gun::muzzle).Required();
  t.Field("settings", &Gun::settings);
  t.Field("onFired", &Gun::onFired);
  t.Field("onToggled", &Gun::onToggled);
  t.Operation("SetValue", &Gun::SetValue);
  t.Operation("SetText", &Gun::SetText);
  t.Operation("Toggle", &Gun::Toggle);
}

}  // namespace regtest

namespace {

using namespace engine;
using regtest::Gun;

class RegistryTest : public testing_support::EngineTest {
 protected:
  RegistryTest() { Resources::SetContentDir(temp.Path()); }
  // Resources keeps loaded assets beyond a single test, so they are dropped here; otherwise the
  // next test could receive an asset from a folder that is gone.
  ~RegistryTest() override { Resources::Clear(); }
  // The file name without ".json" is the name under which the asset is loaded. The files are plain
  // text, so a test can also write broken ones.
  void WriteAsset(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(temp.Path() / "assets");
    std::ofstream(temp.Path() / "assets" / (name + ".json")) << text;
  }
};

// Resolves integer ids to objects of the test scene by name "id<N>".
struct NameResolver : ReferenceResolver {
  explicit NameResolver(Scene& s) : scene(s) {}
  // A string is looked up in the scene, and a value of another type counts as not found. The error
  // leaves its field path empty because the code reading the field knows the path: the "Nowhere"
  // case below expects "muzzle".
  SceneObject& ResolveObject(const Json& r) override {
    SceneObject* o = r.is_string() ? scene.Find(r.get<std::string>()) : nullptr;
    if (!o) throw FieldError("", "no such object");
    return *o;
  }
  Scene& scene;
};

TEST_F(RegistryTest, ComponentTypeListsBaseFieldsFirstAndCreatesWorkingInstances) {
  const TypeInfo* gun = Registry::Find("Gun");
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun, Registry::Find<Gun>());
  EXPECT_EQ(gun->Base(), Registry::Find("Base"));
  ASSERT_GE(gun->Fields().size(), 2u);
  EXPECT_EQ(gun->Fields()[0].Name(), "_speed");
  EXPECT_EQ(gun->Fields()[1].Name(), "mode");
  EXPECT_TRUE(gun->FindField("muzzle")->IsRequired());
  EXPECT_FALSE(gun->FindField("settings")->IsRequired());
  EXPECT_NE(gun->FindOperation("Hit"), nullptr);  // inherited
  EXPECT_EQ(gun->FindOperation("SetText")->Argument(), ArgumentKind::String);

  auto c = gun->CreateComponent();
  ASSERT_NE(c, nullptr);
  SceneObject& o = Make("Gun");
  // The registry returns a plain component. The cast holds because gun is the registered type for
  // Gun, as checked above.
  auto& g = static_cast<Gun&>(o.AddComponent(std::move(c)));
  // A private base field reached through the inherited entry.
  *gun->FindField("_speed")->Get<float>(g) = 7.5f;
  EXPECT_FLOAT_EQ(g.Speed(), 7.5f);
  EXPECT_EQ(gun->FindField("_speed")->Get<int>(g), nullptr);  // wrong type asked
  // Registry-made components copy like code-made ones.
  SceneObject& copy = engine->Copy(o);
  ASSERT_NE(copy.GetComponent<Gun>(), nullptr);
  EXPECT_FLOAT_EQ(copy.GetComponent<Gun>()->Speed(), 7.5f);
  EXPECT_EQ(Registry::Find("NoSuchType"), nullptr);
}

TEST_F(RegistryTest, FieldsReadFromJsonAndWriteBackTheSame) {
  SceneObject& o = Make("Gun");
  Make("Muzzle");
  auto& g = o.AddComponent<Gun>();
  WriteAsset("Slow", R"({"type": "Settings", "fields": {"retries": 5}})");
  const TypeInfo& type = *Registry::Of(g);
  NameResolver resolver(*scene);
  // The rotation is given as three Euler angles in degrees, the colour without alpha, and the
  // muzzle as the name of an object whose Transform is wanted. The first event call names no
  // component, so its operation is searched for on the target; it carries a fixed argument, while
  // the second passes on the event's own value.
  const Json fields = Json::parse(R"({
    "_speed": 4, "mode": 1, "aim": [0, 90, 0], "tint": [1, 0.5, 0],
    "points": [[1, 2, 3], [4, 5, 6]], "muzzle": "Muzzle", "settings": "Slow",
    "onFired": [{"target": "Gun", "operation": "SetText", "argument": "boom"},
                {"target": "Gun", "component": "Gun", "operation": "SetValue", "eventArgument": true}]
  })");
  json::ReadFields(type, static_cast<Component*>(&g), fields, resolver);
  EXPECT_FLOAT_EQ(g.Speed(), 4.0f);
  EXPECT_EQ(g.mode, regtest::Mode::Fast);
  EXPECT_NEAR(math::ToEuler(g.aim).y, 90.0f, 1e-3);
  // Three numbers were given, so alpha is filled in as 1.
  EXPECT_EQ(g.tint, Color(1, 0.5f, 0, 1));
  ASSERT_EQ(g.points.size(), 2u);
  EXPECT_EQ(g.points[1], Vector3(4, 5, 6));
  EXPECT_EQ(g.muzzle.Get(), &scene->Find("Muzzle")->GetTransform());
  ASSERT_TRUE(g.settings);
  EXPECT_EQ(g.settings->retries, 5);

  // One Invoke separates the two kinds of argument: SetText receives the fixed "boom" and SetValue
  // the 2.5 of the event.
  g.onFired.Invoke(2.5f);
  EXPECT_EQ(g.lastText, "boom");
  EXPECT_DOUBLE_EQ(g.lastValue, 2.5);

  struct Writer : ReferenceWriter {
    // Writes a reference as the object's name, the same form that NameResolver reads, so the
    // output can be read back.
    Json WriteObject(const SceneObject& so) override { return so.Name(); }
  } writer;
  const Json back = json::WriteFields(type, static_cast<Component*>(&g), writer);
  EXPECT_EQ(back["muzzle"], "Muzzle");
  EXPECT_EQ(back["settings"], "Slow");
  EXPECT_EQ(back["mode"], 1);
  EXPECT_EQ(back["onFired"][1]["eventArgument"], true);
  // Reading what was written gives the same values.
  auto& h = Make("Other").AddComponent<Gun>();
  json::ReadFields(type, static_cast<Component*>(&h), back, resolver);
  // Compares the complete JSON, so a registered field that is lost or altered on the way in or out
  // fails here, even without a check of its own.
  EXPECT_EQ(json::WriteFields(type, static_cast<Component*>(&h), writer), back);
}

TEST_F(RegistryTest, BadFieldValuesNameTheFieldPath) {
  auto& g = Make("Gun").AddComponent<Gun>();
  const TypeInfo& type = *Registry::Of(g);
  NameResolver resolver(*scene);
  struct Case {
    const char* json;
    const char* field;
    const char* message;
  } cases[] = {
      {R"({"_speed": "fast"})", "_speed", "expected a number, got a string"},
      {R"({"mode": 1.5})", "mode", "expected an enum value (an integer), got a number"},
      {R"({"points": [[1, 2, 3], [1, 2]]})", "points[1]", "expected a Vector3 (an array of 3 numbers), got an array"},
      {R"({"nope": 1})", "nope", "Gun has no field 'nope'"},
      {R"({"muzzle": "Nowhere"})", "muzzle", "no such object"},
      {R"({"settings": "Missing"})", "settings", "there is no asset named 'Missing'"},
      {R"({"onFired": [{"target": "Gun", "operation": "Fly"}]})", "onFired[0]",
       "no component of 'Gun' has an operation 'Fly'"},
      {R"({"onFired": [{"target": "Gun", "operation": "SetText", "argument": 3}]})", "onFired[0]",
       "operation 'SetText' takes a string, the call gives a number"},
      {R"({"onFired": [{"target": "Gun", "operation": "Hit", "argument": true}]})", "onFired[0]",
       "operation 'Hit' takes no argument, the call gives a bool"},
  };
  // The same component is used for each case, so a case must not rely on it being fresh. The path
  // has to lead to the exact element: the second point is "points[1]", and a bad event call is
  // named by its index in the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      json::ReadFields(type, static_cast<Component*>(&g), Json::parse(c.json), resolver);
      ADD_FAILURE() << "no error";
    } catch (const FieldError& e) {
      EXPECT_EQ(e.Field(), c.field);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The one case that named a muzzle failed to resolve, so the reference is still null and is
  // reported as missing.
  EXPECT_EQ(json::MissingRequired(type, static_cast<Component*>(&g))->Name(), "muzzle");
}

TEST_F(RegistryTest, ResourcesFindAssetsByNameAndGiveNoneForUnknownNames) {
  WriteAsset("Main", R"({"type": "Settings", "fields": {"retries": 1, "fallback": "Spare",
                          "sounds": [{"clip": "boom"}, {"clip": "tick", "volume": 0.5}]}})");
  WriteAsset("Spare", R"({"type": "Settings"})");
  WriteAsset("Broken", R"({"type": "Settings", "fields": {"sounds": [{"clip": "a", "loud": true}]}})");
  WriteAsset("NotJson", "{ nope");

  auto main = Resources::Load<regtest::Settings>("Main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Name(), "Main");
  // The same pointer comes back, so users of an asset share one instance and see each other's
  // changes.
  EXPECT_EQ(main, Resources::Load<regtest::Settings>("Main"));  // loaded once
  ASSERT_EQ(main->sounds.size(), 2u);
  EXPECT_FLOAT_EQ(main->sounds[0].volume, 1.0f);
  EXPECT_FLOAT_EQ(main->sounds[1].volume, 0.5f);
  ASSERT_TRUE(main->fallback);
  EXPECT_EQ(main->fallback->retries, 3);
  EXPECT_EQ(main->fallback.Get(), Resources::Load<regtest::Settings>("Spare").get());

  // Starts after the good loads, so the count covers only the two failing names. An unknown name
  // is an ordinary answer, null with no error; a file that exists but cannot be read also gives
  // null, and logs one error.
  LogCapture log;
  EXPECT_EQ(Resources::Load<regtest::Settings>("Unknown"), nullptr);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(Resources::Load<regtest::Settings>("Broken"), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  // The message leads from the file through the asset and its type to the nested field, here the
  // first sound's "loud".
  EXPECT_NE(log.Errors()[0].find("assets/Broken.json: asset 'Broken' (Settings), field 'sounds[0].loud': "
                                 "Sound has no field 'loud'"),
            std::string::npos)
      << log.Errors()[0];
  EXPECT_THROW(Resources::LoadAssetOrThrow("NotJson"), Error);
}

TEST_F(RegistryTest, EventListCallsCanSwitchSceneObjectsOnAndOff) {
  auto& g = Make("Gun").AddComponent<Gun>();
  SceneObject& lamp = Make("Lamp");
  SceneObject& door = Make("Door");
  NameResolver resolver(*scene);
  // SetActive belongs to the scene object and not to a component, so these calls name only a
  // target. Lamp follows the event's value, while Door gets a fixed false.
  json::ReadFields(*Registry::Of(g), static_cast<Component*>(&g), Json::parse(R"({"onToggled": [
      {"target": "Lamp", "operation": "SetActive", "eventArgument": true},
      {"target": "Door", "operation": "SetActive", "argument": false}]})"), resolver);
  g.onToggled.Invoke(false);
  EXPECT_FALSE(lamp.ActiveSelf());
  EXPECT_FALSE(door.ActiveSelf());
  // Lamp comes back on with the event's true; Door stays off because its argument is fixed.
  g.onToggled.Invoke(true);
  EXPECT_TRUE(lamp.ActiveSelf());
  EXPECT_FALSE(door.ActiveSelf());
  struct Writer : ReferenceWriter {
    Json WriteObject(const SceneObject& so) override { return so.Name(); }
  } writer;
  // Writes a single value from its type and address, without going through the component's field
  // list. The two calls must keep their different argument forms.
  EXPECT_EQ(json::WriteValue(ValueTypeOf<EventList<bool>>(), &g.onToggled, writer),
            Json::parse(R"([{"target": "Lamp", "operation": "SetActive", "eventArgument": true},
                            {"target": "Door", "operation": "SetActive", "argument": false}])"));
}

TEST_F(RegistryTest, EventListSkipsDestroyedTargetsAndCallsListenersAfterPersistentCalls) {
  auto& a = Make("A").AddComponent<Gun>();
  auto& b = Make("B").AddComponent<Gun>();
  EventList<> list;
  std::vector<std::string> order;
  list.AddPersistentCall({&a, "Hit", {}, false});
  list.AddPersistentCall({&b, "Hit", {}, false});
  Ref<Gun> bRef(&b);  // b is destroyed below; the listener must not read it then
  // The sum shows the order of calls: it is 2 on the first Invoke only if both Hit calls ran
  // before the listener.
  list.AddListener([&] { order.push_back("listener:" + std::to_string(a.hits + (bRef ? bRef->hits : 0))); });
  list.Invoke();
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 1);
  EXPECT_EQ(order, std::vector<std::string>{"listener:2"});
  // Destroys the object at once and not at a later frame, so the next Invoke meets a target that
  // is already gone.
  engine->DestroyImmediate(b.GetSceneObject());
  list.Invoke();
  EXPECT_EQ(a.hits, 2);
  // The second sum is 2 again for another reason: a has 2 hits, and the emptied reference to b
  // adds 0.
  EXPECT_EQ(order, (std::vector<std::string>{"listener:2", "listener:2"}));
}

}  // namespace
