// Replaying a recording as a player's program does: over the save it was recorded with, whatever
// save the data directory holds, and refused with one line when it cannot be reproduced.

#include "SalvoProgram.h"
#include "engine/ui/InputScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using app_test::Quoted;
using app_test::ReadFile;
using app_test::Salvo;
namespace fs = std::filesystem;

std::string HashLine(const std::string& out) {
  const auto at = out.find("state hash: ");
  return at == std::string::npos ? "(no hash)" : out.substr(at, out.find('\n', at) - at);
}

struct Saves {
  testing_support::TempDir temp;
  fs::path a = temp.Path() / "a", b = temp.Path() / "b", run = temp.Path() / "run.input";
  std::string hash;  // what the recorded run printed

  // Save a has finished the tutorial (the game opens Level1); save b is a first start's (the tutorial).
  Saves() {
    const auto input = [](const char* name) { return Quoted(testing_support::SourceDir() / "content" / "input" / name); };
    const auto tutorial = Salvo("--headless --data-dir " + Quoted(a) + " --input " + input("Tutorial.input"));
    EXPECT_EQ(tutorial.code, 0) << tutorial.out;
    const auto made = Salvo("--headless --frames 400 --data-dir " + Quoted(a) + " --input " + input("AimingDemo.input") +
                            " --record " + Quoted(run) + " --state-hash");
    EXPECT_EQ(made.code, 0) << made.out;
    EXPECT_NE(made.out.find("scene 'Level1'"), std::string::npos) << made.out;
    hash = HashLine(made.out);
    const auto first = Salvo("--headless --frames 3 --data-dir " + Quoted(b));
    EXPECT_NE(first.out.find("scene 'Tutorial'"), std::string::npos) << first.out;
  }
};

TEST(ReplayFile, ARunRecordedOverOneSaveReplaysTheSameOverAnotherAndWritesNeither) {
  Saves s;
  const std::string bytesA = ReadFile(s.a / "Prog" / "SData.json"), bytesB = ReadFile(s.b / "Prog" / "SData.json");
  ASSERT_NE(bytesA, bytesB);
  // `salvo FILE` is `salvo --replay FILE`.
  for (const auto& [dir, how] : {std::pair{s.b, " --replay "}, std::pair{s.a, " --replay "}, std::pair{s.b, " "}}) {
    SCOPED_TRACE(dir.filename().string() + how);
    const auto r = Salvo("--headless --data-dir " + Quoted(dir) + how + Quoted(s.run) + " --state-hash");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(HashLine(r.out), s.hash) << r.out;
    EXPECT_NE(r.out.find("salvo: the replay reproduced the recorded run (state hash "), std::string::npos) << r.out;
  }
  EXPECT_EQ(ReadFile(s.a / "Prog" / "SData.json"), bytesA) << "a replay never writes the player's save";
  EXPECT_EQ(ReadFile(s.b / "Prog" / "SData.json"), bytesB) << "a replay never writes the player's save";

  const auto both = Salvo("--headless " + Quoted(s.run) + " --replay " + Quoted(s.run));
  EXPECT_EQ(both.code, 2);
  EXPECT_EQ(both.out, "salvo: error: --replay excludes FILE\n");

  // An older recording (no run section) is played as it stands, over the data directory's save.
  const std::string text = ReadFile(s.run);
  engine::InputScript old = engine::InputScript::Parse(text);
  old.runStart.clear();
  old.runEnd.clear();
  std::ofstream(s.temp.Path() / "old.input") << old.Write();
  const auto r = Salvo("--headless --data-dir " + Quoted(s.a) + " --replay " + Quoted(s.temp.Path() / "old.input") +
                       " --state-hash");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("has no run section (an older recording): it is replayed as it stands"), std::string::npos) << r.out;
  EXPECT_EQ(HashLine(r.out), s.hash) << "over the save it was made on, it still plays the same";
}

TEST(ReplayFile, ARecordingThatCannotBeReproducedIsRefusedWithOneLineAndTheSaveKept) {
  Saves s;
  const std::string good = ReadFile(s.run);
  const fs::path bad = s.temp.Path() / "bad.input";
  auto changed = [&](const std::string& key, const std::string& value) {
    engine::InputScript script = engine::InputScript::Parse(good);
    for (auto* lines : {&script.runStart, &script.runEnd})
      for (auto& l : *lines)
        if (l.first == key) l.second = value;
    return script.Write();  // with a check line that holds
  };
  std::string damaged = good;
  damaged[damaged.find("\n20 move 0 ") + 11] = '9';
  const std::string file = bad.string();
  const struct {
    std::string text, says;
  } cases[] = {
      {damaged, file + " is damaged or not a recording of this game: its text does not match its check line; it "
                       "cannot be replayed"},
      {changed("version", "0.0.7"), file + " was recorded by salvo 0.0.7; this is salvo 0.1, which cannot replay it exactly"},
      {changed("start-hash", "0000000000000001"),
       file + " cannot be replayed exactly: 'Boot' starts in another state here (state hash " +
           engine::InputScript::Parse(good).runStart.back().second +
           ", recorded 0000000000000001); the content or the program differs from the recorded run's"},
      {changed("end-hash", "0000000000000002"), "the replay of " + file + " did not reproduce the recorded run: state hash " +
                                                    s.hash.substr(std::string("state hash: ").size()) + " after frame 400, recorded 0000000000000002"},
  };
  const std::string bytesB = ReadFile(s.b / "Prog" / "SData.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.text;
    const auto r = Salvo("--headless --data-dir " + Quoted(s.b) + " --replay " + Quoted(bad));
    EXPECT_NE(r.code, 0);
    const auto at = r.out.find("salvo: error: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, r.out.find('\n', at) + 1 - at), "salvo: error: " + c.says + "\n");
    EXPECT_EQ(r.out.find("error", at + 14), std::string::npos) << "one line: " << r.out;
    EXPECT_EQ(ReadFile(s.b / "Prog" / "SData.json"), bytesB);
  }
}

TEST(ReplayFile, TheRecordingTheWebCheckPlaysStillReproducesHere) {
  // The web check compares the page's hash with this recording's end hash; after a change to the
  // aiming demo or to what the state hash covers, record it again (docs/autoplay.md says how).
  const auto r = Salvo("--headless --replay " + Quoted(testing_support::SourceDir() / "tests" / "replays" / "AimingDemo.input"));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("salvo: the replay reproduced the recorded run"), std::string::npos) << r.out;
}

}  // namespace
