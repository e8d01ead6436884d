// `salvo --edit`, run as a player would: a level made with taps of a script is saved in the data
// directory's edited/ folder as its source and scene; a damaged level of the player's is refused
// with its line named and left as it was; a name that is no level gets one clear line.

#include "SalvoProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using app_test::Quoted;
using app_test::ReadFile;
using app_test::Salvo;

TEST(EditCommand, TapsOfAScriptMakeAndSaveALevel) {
  testing_support::TempDir temp;
  // On a 540 x 960 screen: "More" (the palette's last button), the person on the next page, the
  // middle of the view (the ground 12.5 m ahead of the cannon), "Save".
  const auto script = temp.Path() / "taps.input";
  std::ofstream(script) << "# salvo input 1\nscreen 540 960\n"
                           "5 press 0 472 30\n6 release 0 472 30\n"
                           "10 press 0 202 30\n11 release 0 202 30\n"
                           "15 press 0 270 480\n16 release 0 270 480\n"
                           "20 press 0 486 931\n21 release 0 486 931\n";
  const auto r = Salvo("--headless --data-dir " + Quoted(temp.Path()) + " --edit new --input " + Quoted(script) +
                       " --frames 30");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReadFile(temp.Path() / "edited/levels/MyLevel.json"),
            "{\n  \"shots\": 5,\n  \"cannon\": {\"position\": [0, 0, 0]},\n  \"targets\": [\n"
            "    {\"kind\": \"person\", \"position\": [0, 0, 12.5]}\n  ]\n}\n");
  const std::string scene = ReadFile(temp.Path() / "edited/scenes/MyLevel.json");
  EXPECT_NE(scene.find("\"name\":\"Person 1\",\"transform\":{\"position\":[0,0,12.5]}"), std::string::npos) << scene;

  // Opened again, it is the player's level (not a copy) and plays its saved state.
  const auto again = Salvo("--headless --data-dir " + Quoted(temp.Path()) + " --edit MyLevel --frames 2");
  EXPECT_EQ(again.code, 0) << again.out;
}

TEST(EditCommand, ProveTellsALevelTheAutoplayCannotWin) {
  testing_support::TempDir temp;
  std::filesystem::create_directories(temp.Path() / "edited/levels");
  // One person 250 m away: far past the cannon's reach.
  const std::string far = "{\n  \"shots\": 2,\n  \"cannon\": {\"position\": [0, 0, 0]},\n  \"targets\": [\n"
                          "    {\"kind\": \"person\", \"position\": [0, 0, 250]}\n  ]\n}\n";
  std::ofstream(temp.Path() / "edited/levels/Far.json") << far;
  const auto script = temp.Path() / "prove.input";
  std::ofstream(script) << "# salvo input 1\nscreen 540 960\n3 press 0 378 931\n4 release 0 378 931\n";  // "Prove"
  const auto r = Salvo("--headless --data-dir " + Quoted(temp.Path()) + " --edit Far --input " + Quoted(script) +
                       " --frames 10");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("LevelEditorTry   shots 2/2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LOST"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene 'LevelEditor'"), std::string::npos) << r.out;  // back in the editor after it
  EXPECT_EQ(ReadFile(temp.Path() / "edited/levels/Far.json"), far);
}

TEST(EditCommand, ADamagedLevelOrAWrongNameGetsOneClearLine) {
  testing_support::TempDir temp;
  std::filesystem::create_directories(temp.Path() / "edited/levels");
  const std::string damaged = "{\n  \"targets\": [\n    {\"kind\": \"dragon\"}\n  ]\n}\n";
  std::ofstream(temp.Path() / "edited/levels/Mine.json") << damaged;
  const std::string data = "--headless --frames 1 --data-dir " + Quoted(temp.Path());
  auto r = Salvo(data + " --edit Mine");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("salvo: error: Mine.json:3: targets[0]: 'kind': 'dragon' is not a target kind"), std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile(temp.Path() / "edited/levels/Mine.json"), damaged);
  for (const char* name : {"../../etc/passwd", "Nope", "Save"}) {
    r = Salvo(data + " --edit " + Quoted(name));
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_NE(r.out.find("salvo: error: --edit: '" + std::string(name) + "' is neither a level of the game"),
              std::string::npos)
        << r.out;
  }
  r = Salvo(data + " --edit new --scene Level1");
  EXPECT_NE(r.code, 0);
}

}  // namespace
