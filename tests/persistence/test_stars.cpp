// The best stars per level: their own file beside the save, written only when a best goes up,
// read back after a restart; a damaged file set aside with one error line, never touching the
// save; a failed write costing the file, not the game.

#include "tests/support/SaveStore.h"
#include "engine/core/Log.h"
#include "persistence/BestStars.h"
#include "persistence/GameSaver.h"

#include <fmt/format.h>

namespace {

class Stars : public testing_support::StoreTest {
 protected:
  Stars() { Use(PlainSettings()); }
  std::filesystem::path StarsFile() const { return SaveDir() / "Stars.json"; }
};

}  // namespace

TEST_F(Stars, BestGoesUpOnlyAndSurvivesARestart) {
  EXPECT_EQ(BestStars::Get("Level1"), 0);
  EXPECT_EQ(BestStars::Record("Level1", 2), 0);
  EXPECT_EQ(Read(StarsFile()), R"({"Level1":2})");
  EXPECT_EQ(BestStars::Record("Level1", 1), 2) << "a worse win keeps the best";
  EXPECT_EQ(BestStars::Record("Level3", 3), 0);
  EXPECT_EQ(BestStars::Record("Level1", 3), 2);
  EXPECT_EQ(Read(StarsFile()), R"({"Level1":3,"Level3":3})");
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "the stars never write the save record";

  Restart();
  EXPECT_EQ(BestStars::Get("Level1"), 3);
  EXPECT_EQ(BestStars::Get("Level3"), 3);
  EXPECT_EQ(BestStars::Get("Level2"), 0);
  EXPECT_EQ(BestStars::All().size(), 2u);
}

TEST_F(Stars, ATemporaryLeftByAKilledWriteGoesAndTheOldStarsStay) {
  Write(StarsFile(), R"({"Level2":1})");
  Write(SaveDir() / "Stars.json.tmp.Ab12Cd", R"({"Level2":3,"Lev)");
  EXPECT_EQ(BestStars::Get("Level2"), 1);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(Stars, ADamagedFileIsSetAsideWithOneLineAndTheSaveIsUntouched) {
  const std::string damaged[] = {"not json", R"({"Level1":3,"Lev)", "[1,2]", R"({"Level1":4})", R"({"Level1":0})",
                                 R"({"Level1":"3"})", R"({"Level1":2.5})", ""};
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE("file: " + bytes);
    GameSaver::Save().LevelProgress.LevelIndex = 4;
    GameSaver::SaveChanged();
    const std::string save = Read(SaveFile());
    Write(StarsFile(), bytes);
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(BestStars::Get("Level1"), 0);
    EXPECT_TRUE(BestStars::All().empty());
    if (bytes.empty()) {
      EXPECT_TRUE(log.Errors().empty()) << "an empty file is no record of stars, nor damage";
      continue;
    }
    const auto aside = SaveDir() / "Stars.json.bad";
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"The stars file " + StarsFile().string() +
                                                      " is damaged; it was set aside as " + aside.string() +
                                                      " and the stars start empty"}));
    EXPECT_EQ(Read(aside), bytes);
    EXPECT_FALSE(std::filesystem::exists(StarsFile()));
    EXPECT_EQ(Read(SaveFile()), save) << "the save is neither read nor written";
    EXPECT_EQ(GameSaver::Save().LevelProgress.LevelIndex, 4);
    BestStars::Record("Level1", 2);
    EXPECT_EQ(Read(StarsFile()), R"({"Level1":2})") << "the stars start again in a fresh file";
  }
}

TEST_F(Stars, AFailedWriteKeepsTheStarsInMemoryAndLogs) {
  EXPECT_EQ(BestStars::Get("Level5"), 0);
  // The save directory's place is then taken by a file: nothing can be written there.
  std::filesystem::create_directories(temp.Path());
  Plinth::GameSaver::SaveFiles::WriteAtomically(temp.Path() / "Prog", "a file, not a folder");
  engine::LogCapture log;
  EXPECT_NO_THROW(BestStars::Record("Level5", 3));
  EXPECT_EQ(BestStars::Get("Level5"), 3);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].rfind("The stars could not be written: ", 0), 0u) << log.Errors()[0];
}

TEST_F(Stars, DeletingTheSavesDeletesTheStars) {
  BestStars::Record("Level1", 3);
  Plinth::GameSaver::GameSaverBase::DeleteAllSaves();
  EXPECT_EQ(BestStars::Get("Level1"), 0);
  EXPECT_FALSE(std::filesystem::exists(StarsFile()));
}
