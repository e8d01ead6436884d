// The tutorial played from the command line as a player would: the committed input file, from a
// first start in an empty data directory, completes the tutorial and loads the first level.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
  int code = -1;
  std::string out;
};

Outcome Salvo(const std::string& args) {
  const std::string command =
      std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + SALVO_EXE + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quoted(const std::string& s) {
  std::string q(1, '\'');
  q.append(s);
  q.push_back('\'');
  return q;
}

TEST(TutorialInput, AFirstStartPlaysTheTutorialToItsEndAndLoadsTheFirstLevel) {
  testing_support::TempDir data;
  const std::string dir = Quoted(data.Str());
  const std::string input = Quoted((testing_support::SourceDir() / "content" / "input" / "Tutorial.input").string());
  const Outcome play = Salvo("--headless --data-dir " + dir + " --input " + input);
  ASSERT_EQ(play.code, 0) << play.out;
  EXPECT_NE(play.out.find("scene 'Level1'"), std::string::npos) << play.out;

  const Outcome save = Salvo("save show --data-dir " + dir);
  ASSERT_EQ(save.code, 0) << save.out;
  EXPECT_NE(save.out.find(R"("Tutorial":{"IsCompleted":true,"Steps":[0,1,2]})"), std::string::npos) << save.out;
  EXPECT_NE(save.out.find(R"("LevelProgress":{"LevelIndex":0,"LevelNumberView":2})"), std::string::npos) << save.out;
}

}  // namespace
