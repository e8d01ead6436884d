// The level editor's model: a level built by its operations is the level written by hand, undo and
// redo walk back and forth through every step, a damaged source is refused naming its line, and
// the folder of the player's levels keeps what was saved and never names a file outside itself.

#include "engine/core/DurableFile.h"
#include "tests/tools/SourceFixture.h"
#include "tools/author/LevelSource.h"
#include "tools/editor/EditedLevel.h"
#include "tools/editor/LevelFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using editor::EditedLevel;
using editor::Item;
using editor::LevelFolder;
using editor::PaletteItem;
using engine::Vector3;

namespace {

class EditedLevelTest : public author_test::SourceTest {
 protected:
  static std::string Read(const std::filesystem::path& p) { return engine::ReadFileBounded(p, 1 << 24); }
  static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

// The level the editor builds below, as a person writes it in the source format.
const char* const kHandWritten = R"({
  "shots": 6,
  "cannon": {"position": [0, 0, -2], "yaw": -8.5},
  "buildings": [
    {"kind": "house", "position": [0, 0, 42], "size": [7, 6.8, 6], "seed": 1, "storeys": 2, "windows": 2},
    {"kind": "wall", "position": [-10.5, 0, 30], "yaw": 45, "size": [8, 3, 0.6], "seed": 96553, "material": "brick"}
  ],
  "targets": [
    {"kind": "person", "position": [1, 0, 41], "yaw": 180},
    {"kind": "tank", "position": [6.5, 0, 51]}
  ],
  "increasers": [
    {"position": [2, 0, 40]}
  ],
  "scenery": [
    {"kind": "tree", "position": [-10, 0, 40]}
  ]
}
)";

// Builds kHandWritten through the operations, off the grid and off the ground as a finger leaves
// things; `texts` gets the level's text after every step.
EditedLevel BuildByHand(std::vector<std::string>* texts = nullptr) {
  EditedLevel level;
  auto step = [&] {
    if (texts) texts->push_back(level.Text());
  };
  step();
  const Item house = level.Place({"building", "house", "", 2}, {0.2f, 3, 41.9f});
  step();
  const Item wall = level.Place({"building", "wall", "brick", 1}, {-10.3f, 0, 30.1f});
  step();
  level.Turn(wall, 47);  // to the 15° step
  step();
  const Item person = level.Place({"person"}, {1, 0, 41});
  step();
  level.Turn(person, -180);  // the same turn as 180
  step();
  const Item tank = level.Place({"tank"}, {5, 0, 50});
  step();
  level.Move(tank, {6.26f, 2, 51.1f});
  step();
  level.Place({"barrel"}, {2, 0, 40});
  step();
  level.Place({"tree"}, {-10, 0, 40});
  step();
  const Item rock = level.Place({"rock"}, {3, 0, 3});
  step();
  level.Delete(rock);
  step();
  level.Place({"cannon"}, {0.1f, 0, -2.2f});
  step();
  level.Snapping().turn = 0;
  level.Turn({"cannon", 0}, -8.5f);
  step();
  level.Reroll(wall);
  step();
  level.SetShots(6);
  step();
  EXPECT_EQ(house, (Item{"buildings", 0}));
  return level;
}

TEST_F(EditedLevelTest, ALevelBuiltByTheOperationsIsTheLevelWrittenByHand) {
  const EditedLevel level = BuildByHand();
  EXPECT_EQ(level.Text(), kHandWritten);
  const std::string scene = level.SceneText(*engine, "Mine.json");
  EXPECT_EQ(scene, author::GenerateLevel(*engine, kHandWritten, "Mine.json"));

  // Saved where `salvo-author levels` would read it and write its scene: the same two files.
  const LevelFolder folder(temp.Path() / "edited");
  EXPECT_EQ(folder.Save(*engine, "Mine", level), scene);
  const auto files = author::LevelFiles(folder.Root());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].source, folder.SourcePath("Mine"));
  EXPECT_EQ(files[0].scene, folder.ScenePath("Mine"));
  EXPECT_EQ(Read(files[0].source), kHandWritten);
  EXPECT_EQ(Read(files[0].scene), scene);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Mine"});

  // Read back, it is the same level.
  EXPECT_EQ(folder.Open(*engine, "Mine").Text(), kHandWritten);
}

TEST_F(EditedLevelTest, UndoAndRedoWalkThroughEveryStep) {
  std::vector<std::string> texts;
  EditedLevel level = BuildByHand(&texts);
  // Every step but the change of the snapping (not an edit) is one undo step.
  std::vector<std::string> states;
  for (const auto& t : texts)
    if (states.empty() || states.back() != t) states.push_back(t);
  ASSERT_EQ(states.size(), 16u);
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(level.Undo());
    EXPECT_EQ(level.Text(), states[i - 1]) << "undo to step " << i - 1;
  }
  EXPECT_FALSE(level.Undo());
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(level.Redo());
    EXPECT_EQ(level.Text(), states[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(level.Redo());

  // A move to where a thing already stands (on the grid) is no step; a new edit after an undo
  // drops what could have been redone.
  level.Move({"targets", 1}, {6.4f, 0, 51.2f});
  EXPECT_EQ(level.Text(), states.back());
  level.Undo();
  level.Place({"pine"}, {0, 0, 10});
  EXPECT_FALSE(level.CanRedo());
  level.Undo();
  EXPECT_EQ(level.Text(), states[states.size() - 2]);
}

TEST_F(EditedLevelTest, EveryShippedLevelOpensAndMakesItsCommittedScene) {
  for (const auto& f : author::LevelFiles(testing_support::SourceDir() / "content")) {
    SCOPED_TRACE(f.source.string());
    const EditedLevel level = EditedLevel::Open(*engine, Read(f.source), f.source.filename().string());
    EXPECT_EQ(level.SceneText(*engine, f.source.string()), Read(f.scene));
    // Its own text reads back as itself.
    EXPECT_EQ(EditedLevel::Open(*engine, level.Text(), "again.json").Text(), level.Text());
  }
}

TEST_F(EditedLevelTest, ADamagedSourceIsRefusedNamingItsLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"{\n  \"shots\": 5,\n  \"targets\": [{\"kind\": \"person\"}]\n  \"cannon\": {}\n}\n", 4, "not JSON"},
      {"{\n  \"targets\": [{\"kind\": \"person\"}],\n  \"buildings\": [\n    {\"kind\": \"house\"},\n"
       "    {\"kind\": \"castle\"}\n  ]\n}\n",
       5, "buildings[1]: 'kind': 'castle' is not a building kind"},
      {"{\n  \"shots\": 5,\n  \"targets\": [\n    {\"kind\": \"person\"},\n    {\"kind\": \"person\",\n"
       "     \"yaw\": 900}\n  ]\n}\n",
       6, "targets[1]: 'yaw': 900 is outside"},
      {"{\n  \"targets\": [{\"kind\": \"person\"}],\n  \"ground\": {\"size\": [20, 1, 20]}\n}\n", 3,
       "ground: 'size': the ground must be at least 50 m across"},
      {"{\n  \"targets\": [{\"kind\": \"person\"}],\n  \"look\": \"moon\"\n}\n", 3, "'moon' is not a look"},
      {"{\n  \"targets\": [{\"kind\": \"person\"}],\n  \"par\": 0\n}\n", 3, "'par': 0 is outside"},
      {"{\n  \"shots\": 5\n}\n", 1, "a level needs at least one target"},
      {"[1, 2]\n", 1, "one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      EditedLevel::Open(*engine, c.text, "Bad.json");
      ADD_FAILURE() << "opened";
    } catch (const editor::SourceError& e) {
      EXPECT_EQ(e.Line(), c.line);
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Bad.json:" + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

TEST_F(EditedLevelTest, WhatWasSavedStaysWhenASaveOrAnOpenFails) {
  const LevelFolder folder(temp.Path() / "edited");
  EditedLevel level = BuildByHand();
  const std::string scene = folder.Save(*engine, "Mine", level);

  // A level that makes no scene (its last target deleted) writes nothing.
  level.Delete({"targets", 1});
  level.Delete({"targets", 0});
  EXPECT_THROW(folder.Save(*engine, "Mine", level), editor::SourceError);
  EXPECT_EQ(Read(folder.SourcePath("Mine")), kHandWritten);
  EXPECT_EQ(Read(folder.ScenePath("Mine")), scene);

  // A source damaged on the disk opens with its line named and is left as it was.
  std::string damaged = kHandWritten;
  damaged.replace(damaged.find("\"tank\""), 6, "\"tonk\"");
  Write(folder.SourcePath("Mine"), damaged);
  try {
    folder.Open(*engine, "Mine");
    ADD_FAILURE() << "opened";
  } catch (const editor::SourceError& e) {
    EXPECT_EQ(e.Line(), 10) << e.what();
  }
  EXPECT_EQ(Read(folder.SourcePath("Mine")), damaged);
  EXPECT_EQ(Read(folder.ScenePath("Mine")), scene);
}

TEST_F(EditedLevelTest, ANameNamesAFileOfTheFolderAndNoShippedLevel) {
  for (const char* bad : {"", "../Save", "a/b", "..", ".hidden", "-x", "Level3", "level3", "TUTORIAL", "Boot",
                          "with space", "x\\y"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(LevelFolder::NameProblem(bad), "");
    EXPECT_THROW(LevelFolder(temp.Path()).SourcePath(bad), engine::Error);
  }
  EXPECT_NE(LevelFolder::NameProblem(std::string(41, 'a')), "");
  const std::string longest(40, 'a');
  for (const char* good : {"Mine", "my-level_2", "3", longest.c_str()}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(LevelFolder::NameProblem(good), "");
  }
  const LevelFolder folder(temp.Path() / "edited");
  EXPECT_EQ(folder.FreeName("Level3"), "Level3-2");
  folder.Save(*engine, "Level3-2", BuildByHand());
  EXPECT_EQ(folder.FreeName("Level3"), "Level3-3");
  EXPECT_EQ(folder.FreeName("../../x"), "x");
}

}  // namespace
