// `salvo save show` and `salvo save reset`.

#include "tests/support/SaveStore.h"
#include "persistence/GameSaver.h"
#include "persistence/SaveTool.h"

#include <sstream>

using testing_support::StoreTest;

TEST_F(StoreTest, SaveToolShowsTheUnscrambledRecordAndResets) {
  std::ostringstream none;
  EXPECT_EQ(SaveTool::Show(none), 1);
  EXPECT_NE(none.str().find("no save file yet"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "show creates nothing";

  GameSaver::Save();  // default settings: a scrambled file
  ASSERT_NE(Read(SaveFile()), testing_support::kDefaultRecord);
  std::ostringstream shown;
  EXPECT_EQ(SaveTool::Show(shown), 0);
  EXPECT_EQ(shown.str(), "save file: " + SaveFile().string() + " (scrambled)\n" + testing_support::kDefaultRecord + "\n");

  Write(SaveFile(), "junk");
  std::ostringstream junk;
  SaveTool::Show(junk);
  EXPECT_NE(junk.str().find("does not read as a record"), std::string::npos);

  Restart();
  std::ostringstream reset;
  EXPECT_EQ(SaveTool::Reset(reset), 0);
  // The store was used in this process, so it wrote an empty file after the deletion.
  EXPECT_EQ(Read(SaveFile()), "");
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, -1);
}
