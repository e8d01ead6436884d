// Saves and preferences that survive what a player's machine does to them: the process killed
// with SIGKILL at any moment of a write, and a disk that is full.

#include "tests/support/SaveStore.h"
#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "engine/core/Log.h"
#include "persistence/Currency.h"
#include "persistence/GameSaver.h"
#include "persistence/store/JsonSaver.h"
#include "persistence/store/SaveFileError.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 220;

// Forks a child that runs `work` until it is killed; kills it after a random pause of up to
// `maxPauseMicros` and returns once it is gone.
template <class Work>
void RunAndKill(std::mt19937& random, int maxPauseMicros, Work work) {
  // The child gets a copy of the parent's memory but shares its files, so the parent can learn of
  // the child's writes only by reading the disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Both workloads used here loop without end, so SIGKILL is what stops them. _exit covers a
    // workload that returns, and skips the exit handlers and destructors inherited from the
    // parent.
    work();
    ::_exit(0);
  }
  // Drawn in the parent, so the generator moves on from one kill to the next. Drawn in the child,
  // the advance would die with it and the same pause would come back.
  std::uniform_int_distribution<int> pause(0, maxPauseMicros);
  ::usleep(static_cast<useconds_t>(pause(random)));
  ::kill(child, SIGKILL);
  // Waiting reaps the child and guarantees that it writes nothing more while the caller inspects
  // the files.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// With the error_code overload a missing directory counts as 0 instead of throwing, which matters
// when a child dies before it has created the directory.
std::size_t TemporariesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename().string().find(".tmp") != std::string::npos) ++n;
  return n;
}

// A missing file reads as an empty string here, unlike the fixture's Read, which returns
// "<missing>".
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Durability : public testing_support::StoreTest {};

TEST_F(Durability, SavesKilledAtRandomMomentsLoadAsTheOldOrTheNewRecord) {
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    auto s = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
    s->SetEncryptInRelease(scrambled);
    Use(s);
    std::filesystem::remove_all(SaveDir());
    // Fixed seeds repeat the same pauses in each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(scrambled ? 2u : 1u);
    // A new record shows level number 1, so that is the lowest number the first check may see.
    int last = 1, leftTemporaries = 0, checked = 0;
    for (int kill = 0; kill < kKills; ++kill) {
      // Restart in the child drops the record inherited through fork, so counting resumes from the
      // file: if it holds 17, the first write is 18.
      RunAndKill(random, 4000, [this] {
        // Each write: the shown number n, the index n - 1 and a balance of 3n, so a record
        // mixed from two writes shows.
        Restart();
        // The reference points into the record's own CurrencyDatas, so assigning through it
        // changes what SaveChanged writes. The loop adds no entry that could move it.
        CurrencyData& coins = GameSaver::GetCurrencyData(CurrencyType::Coins);  // made (and written) once
        for (int n = GameSaver::Save().LevelProgress.LevelNumberView + 1;; ++n) {
          SaveGame& save = GameSaver::Save();
          save.LevelProgress.LevelNumberView = n;
          save.LevelProgress.LevelIndex = n - 1;
          coins.Value = 3 * n;
          GameSaver::SaveChanged();
        }
      });
      // Counted before the parent loads the record, because loading removes the leftovers.
      if (TemporariesIn(SaveDir()) > 0) ++leftTemporaries;
      ASSERT_LE(TemporariesIn(SaveDir()), 1u) << "temporary files pile up";
      // What the next start reads: never empty, never garbage, never older than before.
      Restart();
      // Capturing starts before the load, since a damaged file is reported through the log while
      // it is read.
      engine::LogCapture log;
      const SaveGame& save = GameSaver::Save();
      ASSERT_TRUE(log.Errors().empty()) << "kill " << kill << ": " << log.Errors().front();
      const int n = save.LevelProgress.LevelNumberView;
      // Equal is allowed: a child killed before its first finished write leaves the previous
      // number in place.
      ASSERT_GE(n, last) << "kill " << kill;
      // At n = 1 the file may still hold index -1 and no coins, or a coin entry at 0, so the rule
      // is checked from 2 on, where index 1 and balance 6 are expected.
      if (n > 1) {
        ASSERT_EQ(save.LevelProgress.LevelIndex, n - 1);
        ASSERT_EQ(save.CurrencyDatas.size(), 1u);
        ASSERT_EQ(save.CurrencyDatas[0].Value, 3 * n);
      }
      ASSERT_EQ(TemporariesIn(SaveDir()), 0u) << "the start removes what a killed write left";
      last = n;
      ++checked;
    }
    std::printf("kill test (%s saves): %d kills, %d records checked, %d writes reached, %d kills left a "
                "temporary file\n",
                scrambled ? "scrambled" : "plain", kKills, checked, last - 1, leftTemporaries);
    EXPECT_GT(last, 1) << "the children got to write";
    // Without a leftover temporary file there is no evidence that a kill fell between starting a
    // write and putting it in place.
    EXPECT_GT(leftTemporaries, 0) << "no kill came inside a write";
  }
}

TEST_F(Durability, PreferencesKilledAtRandomMomentsKeepTheOldOrTheNewFile) {
  engine::Application::SetPersistentDataPath(temp.Path());
  // The preferences are held in memory, so they are reloaded once the path points at this test's
  // directory.
  engine::Preferences::Reload();
  const std::string padding(4000, 'p');  // a longer write, more moments inside it
  engine::Preferences::SetString("Padding", padding);
  std::mt19937 random(3);
  int last = 0, leftTemporaries = 0, checked = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // Reload discards the values copied from the parent. A missing counter reads as 0, so the
    // first child starts at 1 and later ones go on from the file.
    RunAndKill(random, 4000, [] {
      engine::Preferences::Reload();
      for (int n = engine::Preferences::GetInt("Counter") + 1;; ++n) engine::Preferences::SetInt("Counter", n);
    });
    if (TemporariesIn(temp.Path()) > 0) ++leftTemporaries;
    ASSERT_LE(TemporariesIn(temp.Path()), 1u);
    // The raw file is parsed before Reload, exactly as the kill left it. With exceptions off,
    // broken text gives a discarded value that fails the is_object check.
    const auto j = nlohmann::json::parse(ReadFile(engine::Preferences::FilePath()), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "kill " << kill;
    // The padding was written once by the parent, so each child's rewrite has to carry it along
    // whole.
    ASSERT_EQ(j.value("Padding", std::string()), padding);
    engine::Preferences::Reload();
    engine::LogCapture log;
    const int n = engine::Preferences::GetInt("Counter");
    ASSERT_TRUE(log.Errors().empty());
    ASSERT_GE(n, last);
    // Reading the preferences again also clears away what a killed write left.
    ASSERT_EQ(TemporariesIn(temp.Path()), 0u);
    last = n;
    ++checked;
  }
  std::printf("kill test (preferences): %d kills, %d files checked, %d writes reached, %d kills left a temporary "
              "file\n",
              kKills, checked, last, leftTemporaries);
  EXPECT_GT(last, 0) << "the children got to write";
  EXPECT_GT(leftTemporaries, 0) << "no kill came inside a write";
}

using testing_support::SmallDisk;

TEST_F(Durability, AFullDiskKeepsTheOldSaveAndPreferencesWithAClearError) {
  const std::filesystem::path disk = temp.Path() / "disk";
  SmallDisk small(disk);
  if (!small.Mounted())
    GTEST_SKIP() << "the full-disk test needs to mount a small tmpfs, which this machine refuses (" << small.Why()
                 << "); run it as root where mounting is allowed";
  auto s = PlainSettings();
  Use(s);
  // Use has pointed the store at the ordinary temporary directory; this second environment moves
  // it to the small disk with the same settings.
  Plinth::GameSaver::StoreEnvironment env;
  env.persistentDataPath = [disk] { return disk; };
  env.isDevelopmentBuild = [] { return false; };
  env.isEditor = [] { return false; };
  env.findSettings = [s](const std::string& name) { return name == "GameSaverSettings" ? s : nullptr; };
  Plinth::GameSaver::StoreEnvironment::Set(env);
  engine::Application::SetPersistentDataPath(disk);
  engine::Preferences::Reload();

  GameSaver::Save().LevelProgress.LevelNumberView = 12;
  GameSaver::SaveChanged();
  engine::Preferences::SetInt("Level", 12);
  const std::filesystem::path save = disk / "Prog" / "SData.json";
  // Both files are written and copied while there is still room; these bytes are the reference for
  // the checks after the failure.
  const std::string savedBefore = ReadFile(save);
  const std::string prefsBefore = ReadFile(engine::Preferences::FilePath());
  small.Fill();

  // A record far larger than what is left.
  for (int i = 0; i < 4000; ++i) GameSaver::Save().Tutorial.Steps.push_back(TutorialStepType::PushButton);
  // The 13 exists only in memory, so reading 12 after the restart proves that the value came from
  // the old file.
  GameSaver::Save().LevelProgress.LevelNumberView = 13;
  try {
    GameSaver::SaveChanged();
    ADD_FAILURE() << "the write reported success";
  } catch (const Plinth::GameSaver::SaveFileError& e) {
    EXPECT_EQ(e.Path(), save.string());
    EXPECT_EQ(e.Reason(), std::strerror(ENOSPC)) << e.what();
  }
  // Preferences report a failed write through the log, where the save store throws.
  engine::LogCapture log;
  engine::Preferences::SetString("Notes", std::string(100000, 'n'));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("preferences could not be saved"), std::string::npos) << log.Errors()[0];
  EXPECT_NE(log.Errors()[0].find(std::strerror(ENOSPC)), std::string::npos) << log.Errors()[0];

  EXPECT_EQ(ReadFile(save), savedBefore);
  EXPECT_EQ(ReadFile(engine::Preferences::FilePath()), prefsBefore);
  // The failed writes must also remove their own partial temporary files.
  EXPECT_EQ(TemporariesIn(disk / "Prog"), 0u);
  EXPECT_EQ(TemporariesIn(disk), 0u);
  Restart();
  EXPECT_EQ(GameSaver::Save().LevelProgress.LevelNumberView, 12);
  engine::Preferences::Reload();
  EXPECT_EQ(engine::Preferences::GetInt("Level"), 12);
}

}  // namespace
