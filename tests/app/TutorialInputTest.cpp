// The tutorial played from the command line as a player would: the committed input file, from a
// first start in an empty data directory, completes the tutorial and loads the first level.

#include "SalvoProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::Quoted;
using Outcome = app_test::Result;
using app_test::Salvo;

TEST(TutorialInput, AFirstStartPlaysTheTutorialToItsEndAndLoadsTheFirstLevel) {
  testing_support::TempDir data;
  const std::string dir = Quoted(data.Path());
  const std::string input = Quoted(testing_support::SourceDir() / "content" / "input" / "Tutorial.input");
  const Outcome play = Salvo("--headless --data-dir " + dir + " --input " + input);
  ASSERT_EQ(play.code, 0) << play.out;
  EXPECT_NE(play.out.find("scene 'Level1'"), std::string::npos) << play.out;

  const Outcome save = Salvo("save show --data-dir " + dir);
  ASSERT_EQ(save.code, 0) << save.out;
  EXPECT_NE(save.out.find(R"("Tutorial":{"IsCompleted":true,"Steps":[0,1,2]})"), std::string::npos) << save.out;
  EXPECT_NE(save.out.find(R"("LevelProgress":{"LevelIndex":0,"LevelNumberView":2})"), std::string::npos) << save.out;
}

}  // namespace
