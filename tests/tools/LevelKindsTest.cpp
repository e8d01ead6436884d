// A level source's target and scenery kinds: each kind places its own prefab under its group, and
// an unknown kind stops the generator naming the kinds there are.

#include "engine/assets/FieldJson.h"
#include "SourceFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class LevelKindsTest : public author_test::SourceTest {};

TEST_F(LevelKindsTest, EachKindPlacesItsPrefabUnderItsGroup) {
  const std::string text = R"({"targets": [{"kind": "person"}, {"kind": "tank"}, {"kind": "truck"}],
                               "scenery": [{"kind": "pine"}, {"kind": "bush"}]})";
  const engine::Json scene = engine::Json::parse(author::GenerateLevel(*engine, text, "k.json"));
  std::map<std::string, std::vector<std::string>> groups;
  for (const auto& o : scene["objects"])
    for (const auto& child : o.value("children", engine::Json::array()))
      if (child.contains("prefab")) groups[o["name"]].push_back(child["prefab"]);
  EXPECT_EQ(groups["Humans"], std::vector<std::string>{"Person"});
  EXPECT_EQ(groups["Mechanisms"], (std::vector<std::string>{"Tank", "Truck"}));
  EXPECT_EQ(groups["Scenery"], (std::vector<std::string>{"Pine", "Bush"}));
}

TEST_F(LevelKindsTest, AnUnknownKindNamesTheKindsThereAre) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"targets": [{"kind": "dragon"}]})", "k.json: targets[0]: 'kind': 'dragon' is not a target kind (person, tank, truck)"},
      {R"({"targets": [{}], "scenery": [{"kind": "cactus"}]})",
       "k.json: scenery[0]: 'kind': 'cactus' is not a scenery kind (tree, pine, rock, bush)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT(testing_support::ErrorOf([&] { author::GenerateLevel(*engine, c.text, "k.json"); }),
                testing::HasSubstr(c.message));
  }
}

}  // namespace
