// The tutorial's source: its scene shares the levels' set-up objects as the generator writes them
// (so the two cannot drift apart), keeps no shot budget or stars, and brings its own interface;
// a wrong "interface" stops the generator with the member named.

#include "engine/assets/FieldJson.h"
#include "SourceFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/author/LevelSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The scene's top objects by name.
engine::Json Named(const engine::Json& scene, const std::string& name) {
  for (const auto& o : scene["objects"])
    if (o.value("name", "") == name) return o;
  return nullptr;
}

std::vector<std::string> Types(const engine::Json& object) {
  std::vector<std::string> out;
  for (const auto& c : object.value("components", engine::Json::array())) out.push_back(c["type"]);
  return out;
}

class TutorialSourceTest : public author_test::SourceTest {};

TEST_F(TutorialSourceTest, TheTutorialSharesTheLevelsSetUpAndBringsItsOwnInterface) {
  const auto content = testing_support::SourceDir() / "content";
  const auto files = author::TutorialFiles(content);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].scene, content / "scenes" / "Tutorial.json");
  const engine::Json tutorial = engine::Json::parse(Read(files[0].scene));
  const engine::Json level = engine::Json::parse(Read(content / "scenes" / "Level1.json"));

  for (const char* shared : {"Environment", "Setup", "Audio", "Debris Effects"}) {
    SCOPED_TRACE(shared);
    EXPECT_EQ(Named(tutorial, shared), Named(level, shared));
  }
  EXPECT_EQ(Types(Named(tutorial, "Level")), (std::vector<std::string>{"LevelLocation", "EndGameController"}));
  EXPECT_EQ(Named(tutorial, "Level")["components"][0], Named(level, "Level")["components"][0]);
  EXPECT_EQ(Named(tutorial, "Level Canvas"), nullptr);
  EXPECT_EQ(Types(Named(tutorial, "Tutorial")), std::vector<std::string>{"TutorialController"});
  EXPECT_NE(Named(tutorial, "Canvas"), nullptr);
}

TEST_F(TutorialSourceTest, AWrongInterfaceNamesIt) {
  const std::string world = R"("targets": [{"kind": "person", "position": [0, 0, 40]}])";
  struct Case {
    std::string members;
    const char* message;
  } cases[] = {
      {"", "t.json: 'interface': the tutorial needs its interface objects"},
      {R"("interface": {"id": 200})", "t.json: 'interface': expected a list"},
      {R"("interface": [7])", "t.json: 'interface': [0]: expected an object"},
      {R"("interface": [{"id": 5, "name": "Canvas"}])", "t.json: 'interface': [0]: 'id' must be a whole number of at least 100"},
      {R"("interface": [{"id": 200, "children": [{"id": 200}]}])", "t.json: 'interface': [0].children[0]: id 200 is used twice"},
      {R"("interface": [{"id": 200, "children": {}}])", "t.json: 'interface': [0]: 'children' must be a list"},
      {R"("shots": 3, "interface": [{"id": 200}])", "t.json: 'shots': unknown member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    const std::string text = "{" + world + (c.members.empty() ? "" : ", " + c.members) + "}";
    EXPECT_THAT(testing_support::ErrorOf([&] { author::GenerateTutorial(*engine, text, "t.json"); }),
                testing::HasSubstr(c.message));
  }
}

}  // namespace
