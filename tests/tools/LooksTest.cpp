// A level's look: the scene a source makes stands under the sky, fog and light of the look it
// names, on a field of its colour, with scenery from its kit; a look that does not exist stops
// the generator with one message naming the line.

#include "engine/assets/Resources.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "SourceFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"
#include "tools/author/Looks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

class LooksTest : public author_test::SourceTest {
 protected:
  static std::string Source(const std::string& look) {
    return fmt::format(R"({{
  "cannon": {{"position": [0, 0, 0]}},{}
  "targets": [{{"kind": "person", "position": [0, 0, 40]}}],
  "scenery": [{{"kind": "pine", "position": [-8, 0, 50]}}, {{"kind": "rock", "position": [6, 0, 45]}}]
}})",
                       look.empty() ? "" : "\n  \"look\": \"" + look + "\",");
  }
};

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

TEST_F(LooksTest, EachLookBringsItsSkyLightFieldAndScenery) {
  std::set<std::vector<float>> skies, suns, fields, pines;
  for (const char* name : {"", "summer", "desert", "winter"}) {
    SCOPED_TRACE(name);
    const std::string text = author::GenerateLevel(*engine, Source(name), "look.json");
    auto scene = SceneFiles::ReadScene(*engine, text, "Look", 0, "look.json");
    ASSERT_NE(scene, nullptr);
    auto envs = scene->FindAll<RenderEnvironment>();
    ASSERT_EQ(envs.size(), 1u);
    auto lights = scene->FindAll<Light>();
    ASSERT_EQ(lights.size(), 1u);
    SceneObject* field = scene->Find("Ground/Surface");
    ASSERT_NE(field, nullptr);
    SceneObject* pine = scene->Find("Scenery/" + author::SceneryPrefab(*author::FindLook(*name ? name : "summer"), "Pine") + " 1");
    ASSERT_NE(pine, nullptr) << "the pine comes from the look's kit";
    ASSERT_NE(field->GetComponent<MeshRenderer>(), nullptr);
    ASSERT_FALSE(pine->GetComponentsInChildren<MeshRenderer>(true).empty());
    const Vector3 sky = Rgb(envs[0]->skyColor), sun = Rgb(lights[0]->GetColor());
    const Vector3 ground = Rgb(field->GetComponent<MeshRenderer>()->GetColor());
    const Vector3 leaves = Rgb(pine->GetComponentsInChildren<MeshRenderer>(true).back()->GetColor());
    skies.insert({sky.x, sky.y, sky.z});
    suns.insert({sun.x, sun.y, sun.z, lights[0]->Intensity()});
    fields.insert({ground.x, ground.y, ground.z});
    pines.insert({leaves.x, leaves.y, leaves.z});
    if (std::string(name) == "winter") {
      EXPECT_GT(ground.z, 0.8f) << "a snowy field";
      EXPECT_LT(sky.x + sky.y + sky.z, 1.5f) << "a dusk sky";
    }
    if (std::string(name) == "desert") {
      EXPECT_GT(ground.x, ground.z + 0.2f) << "a sandy field";
    }
  }
  // No source and "summer" are the same look; the three looks differ in each part.
  EXPECT_EQ(skies.size(), 3u);
  EXPECT_EQ(suns.size(), 3u);
  EXPECT_EQ(fields.size(), 3u);
  EXPECT_EQ(pines.size(), 3u);
}

TEST_F(LooksTest, AMissingLookIsOneMessageNamingTheLine) {
  struct Case {
    std::string source;
    const char* message;
  } cases[] = {
      {Source("moon"), "look.json:3: 'look': 'moon' is not a look (summer, desert, winter)"},
      {Source("Desert"), "look.json:3: 'look': 'Desert' is not a look (summer, desert, winter)"},
      {R"({"targets": [{"kind": "person"}],

 "look": 4})", "look.json:3: 'look': expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      author::GenerateLevel(*engine, c.source, "look.json");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
