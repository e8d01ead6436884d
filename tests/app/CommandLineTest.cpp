// The salvo program's command line, run as a player would: wrong values get one clear line on
// standard error and a non-zero exit code; the save commands honour --data-dir and --editor.

#include "SalvoProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using app_test::Quoted;
using app_test::ReadFile;
using app_test::Result;
using app_test::Salvo;

TEST(CommandLine, WrongValuesGetOneClearLineAndAFailingExitCode) {
  testing_support::TempDir temp;
  const auto file = temp.Path() / "a-file";
  std::ofstream(file) << "x";
  std::filesystem::create_symlink(temp.Path() / "gone", temp.Path() / "dangling");
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {"--data-dir '' --headless --frames 1", "salvo: error: --data-dir: an empty path names no directory\n"},
      {"--frame-time nan --headless --frames 1", "salvo: error: --frame-time: nan is not a positive finite number\n"},
      {"--frame-time inf --headless --frames 1", "salvo: error: --frame-time: inf is not a positive finite number\n"},
      {"--frames -1 --headless", "salvo: error: --frames: -1 is too small (the least is 0)\n"},
      {"--width 0 --headless", "salvo: error: --width: 0 is too small (the least is 1)\n"},
      {"--record '' --headless --frames 1", "salvo: error: --record: an empty path names no file\n"},
      {"--scene '' --headless --frames 1", "salvo: error: --scene: an empty name names no scene\n"},
      {"--screenshot '' --headless --frames 1", "salvo: error: --screenshot: an empty path names no file\n"},
      {"--input '' --headless --frames 1", "salvo: error: --input: an empty path names no file\n"},
      {"--autoplay --replay x.input --headless", "salvo: error: --replay excludes --autoplay\n"},
      {"--autoplay --input x.input --headless", "salvo: error: --input excludes --autoplay\n"},
      {"--fps-log=7 --headless --frames 1", "salvo: error: --fps-log: a flag takes no value\n"},
      {"--headless=0 --frames 1", "salvo: error: --headless: a flag takes no value\n"},
      {"--headless --frames 1 --data-dir " + Quoted(temp.Path() / "d") + " --screenshot " +
           Quoted(temp.Path() / "no/such/folder/shot.png"),
       "salvo: error: --screenshot: the folder '" + (temp.Path() / "no/such/folder").string() + "' does not exist\n"},
      {"save reset --data-dir " + Quoted(file),
       "salvo: error: the data directory '" + file.string() + "' is not a directory\n"},
      {"--headless --frames 1 --data-dir " + Quoted(temp.Path() / "dangling"),
       "salvo: error: the data directory '" + (temp.Path() / "dangling").string() + "' is a link to '" +
           (temp.Path() / "gone").string() + "', which does not exist\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Salvo(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, c.line);
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "no")) << "no folder is made for the screenshot";
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(CommandLine, InputAndRecordingsThatCannotBePlayedAreRefusedWithTheFileNamed) {
  testing_support::TempDir temp;
  const auto write = [&](const char* name, const std::string& text) {
    std::ofstream(temp.Path() / name, std::ios::binary) << text;
    return (temp.Path() / name).string();
  };
  const std::string empty = write("empty.input", ""), comments = write("comments.input", "# salvo input 1\n");
  const std::string far = write("far.input", "1000000000 press 0 1 1\n");  // 21 bytes: 70 hours
  std::string drags;  // 143 kB of drags of 100 000 steps each: 4 * 10^8 events
  for (std::uint64_t i = 0, frame = 1; i < 4000; ++i, frame += 100002)
    drags += std::to_string(frame) + " drag 0 270 130 300 130 100000\n";
  const std::string many = write("many.input", drags);
  const std::string dir = temp.Str(), run = "--headless --frames 2 --data-dir " + Quoted(temp.Path() / "d");
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {run + " --input " + Quoted(dir), "salvo: error: Cannot read " + dir + ": it is a directory\n"},
      {run + " --replay " + Quoted(dir), "salvo: error: Cannot read " + dir + ": it is a directory\n"},
      {run + " --replay " + Quoted(empty), "salvo: error: --replay: " + empty + " holds no frames to play\n"},
      {run + " --replay " + Quoted(comments), "salvo: error: --replay: " + comments + " holds no frames to play\n"},
      {run + " --replay " + Quoted(far),
       "salvo: error: " + far + ": line 1: frame 1000000000 lies past an hour of game time, the most a script may run "
                                "(16666667 s; a frame without a frametime line counts 1/60 s)\n"},
      {run + " --input " + Quoted(many),
       "salvo: error: " + many + ": line 3: frame 300006 lies past an hour of game time, the most a script may run "
                                 "(5000 s; a frame without a frametime line counts 1/60 s)\n"},
      {run + " --input /dev/zero", "salvo: error: /dev/zero is too big: more than 67108864 bytes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Salvo(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 2000), c.line);
  }
  // An empty --input stays a script of no input.
  const Result none = Salvo(run + " --input " + Quoted(empty));
  EXPECT_EQ(none.code, 0) << none.out;
}

TEST(CommandLine, AScreenshotThatIsNotWrittenFailsTheRunWithOneLine) {
  testing_support::TempDir temp;
  const std::string data = " --data-dir " + Quoted(temp.Path() / "d");
  const auto shot = temp.Path() / "huge.png";
  // A picture larger than the driver's framebuffers: the frame is not drawn, so no picture.
  const Result huge = Salvo("--headless --frames 2 --width 100000 --height 100000 --screenshot " + Quoted(shot) + data);
  EXPECT_NE(huge.code, 0);
  const std::string last = huge.out.substr(huge.out.rfind('\n', huge.out.size() - 2) + 1);
  const std::string head = "salvo: error: Screenshot " + shot.string() + " not taken: ";  // then the driver's reason
  EXPECT_EQ(last.substr(0, head.size()), head) << huge.out;
  EXPECT_NE(last.find("of 100000x100000"), std::string::npos) << huge.out;
  EXPECT_FALSE(std::filesystem::exists(shot));
  // The autoplay's run ends with its picture too.
  const auto won = temp.Path() / "won.png";
  const Result autoplay = Salvo("--headless --autoplay --scene Level1 --screenshot " + Quoted(won) + data);
  EXPECT_EQ(autoplay.code, 0) << autoplay.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(won)) << autoplay.out;
}

TEST(CommandLine, ASaveThatCannotBeKeptIsSaidInOneLineAndTheWindowPlaysOnInMemory) {
  testing_support::TempDir temp;
  // A data folder where the save directory cannot be made (a file is in its way), and a full disk.
  const auto blocked = temp.Path() / "blocked";
  std::filesystem::create_directories(blocked);
  std::ofstream(blocked / "Prog") << "not a folder";
  const auto full = temp.Path() / "full";
  testing_support::SmallDisk disk(full);
  if (disk.Mounted()) disk.Fill();
  for (const auto& dir : {blocked, full}) {
    if (dir == full && !disk.Mounted()) continue;
    SCOPED_TRACE(dir.string());
    const std::string data = " --data-dir " + Quoted(dir);
    for (const char* headless : {"--headless --frames 3", "--headless --autoplay"}) {
      const Result r = Salvo(headless + data);
      EXPECT_EQ(r.code, 1) << r.out;
      const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
      EXPECT_EQ(last.rfind("salvo: error: the save cannot be kept (cannot ", 0), 0u) << r.out;
    }
    // The window: the tutorial, with the record in memory, and the reason said once.
    const Result window = Salvo("--frames 3" + data);
    EXPECT_EQ(window.code, 0) << window.out;
    EXPECT_NE(window.out.find("scene 'Tutorial'"), std::string::npos) << window.out;
    const std::string warning = "salvo: warning: the save cannot be kept (cannot ";
    ASSERT_NE(window.out.find(warning), std::string::npos) << window.out;
    EXPECT_EQ(window.out.find(warning, window.out.find(warning) + 1), std::string::npos) << "once";
    EXPECT_NE(window.out.find("playing on, but progress will not be kept\n"), std::string::npos) << window.out;
  }
  EXPECT_EQ(ReadFile(blocked / "Prog"), "not a folder");
}

TEST(CommandLine, AutoplayEndsAfterTheFramesItIsGiven) {
  testing_support::TempDir temp;
  const Result r = Salvo("--headless --autoplay --frames 300 --data-dir " + Quoted(temp.Path()));
  EXPECT_NE(r.out.find("salvo: ran 300 frames headless"), std::string::npos) << r.out;
}

TEST(CommandLine, SaveShowReadsTheEditorsPlainSaveWithEditor) {
  testing_support::TempDir temp;
  std::filesystem::create_directories(temp.Path() / "Prog");
  const std::string record = R"({"LevelProgress":{"LevelIndex":4,"LevelNumberView":6}})";
  std::ofstream(temp.Path() / "Prog" / "SData.json") << record;
  const Result editor = Salvo("save show --editor --data-dir " + Quoted(temp.Path()));
  EXPECT_EQ(editor.code, 0) << editor.out;
  // Finding the record straight after the label and before a newline shows that it is printed
  // unchanged.
  EXPECT_NE(editor.out.find("(plain)\n" + record + "\n"), std::string::npos) << editor.out;
  EXPECT_EQ(editor.out.find("does not read"), std::string::npos) << editor.out;
  // Without --editor the release rules apply: the same file reads as scrambled garbage.
  const Result release = Salvo("save show --data-dir " + Quoted(temp.Path()));
  EXPECT_NE(release.out.find("(scrambled)"), std::string::npos) << release.out;

  // "fresh" does not exist, and having nothing to delete still counts as success: exit code 0 and
  // one line naming the folder that was looked in.
  const Result none = Salvo("save reset --data-dir " + Quoted(temp.Path() / "fresh"));
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "no saves to delete in " + (temp.Path() / "fresh" / "Prog").string() + "\n");
}

TEST(CommandLine, ProgressOfANormalRunSurvivesEditorAndSceneRuns) {
  // The player's default data folder (no --data-dir), as a player has it.
  testing_support::TempDir home;
  const std::string env = "XDG_DATA_HOME=" + Quoted(home.Path());
  const auto player = home.Path() / "salvo" / "Prog";
  const std::string input = Quoted(testing_support::SourceDir() / "content" / "input" / "Tutorial.input");
  const Result play = Salvo("--headless --input " + input, env);
  ASSERT_EQ(play.code, 0) << play.out;
  const Result before = Salvo("save show", env);
  ASSERT_NE(before.out.find(R"("LevelProgress":{"LevelIndex":0,"LevelNumberView":2})"), std::string::npos)
      << before.out;
  const std::string bytes = ReadFile(player / "SData.json");

  for (int round = 0; round < 2; ++round)
    for (const char* editorRun : {"--scene Level2 --headless --frames 3", "--editor --headless --frames 3",
                                  "--editor --scene Level1 --headless --frames 3"}) {
      SCOPED_TRACE(editorRun);
      const Result r = Salvo(editorRun, env);
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    }
  EXPECT_EQ(ReadFile(player / "SData.json"), bytes) << "the editor never writes the player's save";
  EXPECT_TRUE(std::filesystem::exists(home.Path() / "salvo" / "editor" / "Prog" / "SData.json"))
      << "the editor keeps a save of its own";

  const Result after = Salvo("--headless --frames 3", env);
  EXPECT_EQ(after.code, 0) << after.out;
  EXPECT_NE(after.out.find("scene 'Level1'"), std::string::npos) << "the progress reads back: " << after.out;
  EXPECT_EQ(Salvo("save show", env).out, before.out);
  for (const auto& e : std::filesystem::directory_iterator(player))
    EXPECT_EQ(e.path().filename().string().find(".bad"), std::string::npos) << e.path() << ": nothing set aside";
}

// What the level's shot count says in a scene dump.
std::string ShotsShown(const nlohmann::json& node) {
  if (node.is_object()) {
    if (node.value("name", "") == "Shots") {
      std::string last;
      std::function<void(const nlohmann::json&)> texts = [&](const nlohmann::json& n) {
        if (n.is_object()) {
          if (n.contains("components") && n["components"].is_array())
            for (const auto& c : n["components"])
              if (c.value("type", "") == "Text") last = c["fields"].value("text", "");
          for (const auto& [k, v] : n.items()) texts(v);
        } else if (n.is_array()) {
          for (const auto& v : n) texts(v);
        }
      };
      texts(node);
      return last;
    }
    for (const auto& [k, v] : node.items())
      if (std::string s = ShotsShown(v); !s.empty()) return s;
  } else if (node.is_array()) {
    for (const auto& v : node)
      if (std::string s = ShotsShown(v); !s.empty()) return s;
  }
  return "";
}

// A level designer opening a level directly on a fresh data folder can fire at once: the level
// plays as after the tutorial (the tutorial itself still teaches step by step).
TEST(CommandLine, ALevelOpenedDirectlyOnAFreshSaveFiresAsAfterTheTutorial) {
  testing_support::TempDir temp;
  const auto input = temp.Path() / "fire.input";
  std::ofstream(input) << "# salvo input 1\nscreen 540 960\n10 keydown Space\n11 keyup Space\n";
  const auto dump = temp.Path() / "scene.json";
  const Result r = Salvo("--headless --scene Level1 --frames 40 --input " + Quoted(input) + " --write-scene " +
                         Quoted(dump) + " --data-dir " + Quoted(temp.Path() / "data"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ShotsShown(nlohmann::json::parse(ReadFile(dump))), "1") << "the space key fired one shell";
}

}  // namespace

// `salvo levels` lists what a runner of each level alone goes through: the tutorial and every
// level of the level list, in playing order; a list that does not load is one clear error.
TEST(CommandLine, LevelsPrintsTheTutorialAndEveryLevelOfTheListInOrder) {
  testing_support::TempDir content;
  std::filesystem::create_directories(content.Path() / "assets");
  std::ofstream(content.Path() / "build.json") << R"({"scenes": ["Boot"]})";
  const auto list = content.Path() / "assets" / "LevelsContainer.json";
  std::ofstream(list) << R"({"type": "LevelsContainer", "fields": {"_tutorialLevel": {"m_SceneName": "Tutorial"},
    "_levels": [{"m_SceneName": "Ridge"}, {"m_SceneName": "Level2"}, {"m_SceneName": "Bridge"}]}})";
  const std::string in = "--content " + Quoted(content.Path()) + " levels";
  Result r = Salvo(in);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "Tutorial\nRidge\nLevel2\nBridge\n");

  std::ofstream(list) << R"({"type": "LevelsContainer", "fields": {"_levels": [{"m_SceneName": 3}]}})";
  r = Salvo(in);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "salvo: error: " + list.string() +
                       ": asset 'LevelsContainer' (LevelsContainer), field '_levels[0].m_SceneName': expected a string, "
                       "got an integer\n");
  std::filesystem::remove(list);
  r = Salvo(in);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "salvo: error: the level list " + list.string() + " is missing or is no level list\n");
}
