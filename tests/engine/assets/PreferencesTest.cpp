// Stored preferences and application facts.

#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

namespace {

using namespace engine;

class PreferencesTest : public testing_support::EngineTest {};

TEST_F(PreferencesTest, ValuesSurviveARestartAndAbsentOrMistypedKeysGiveTheDefault) {
  // The other checks look for files in temp, so the data path must be that folder.
  EXPECT_EQ(Application::PersistentDataPath(), temp.Path());
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", -1), -1);
  EXPECT_EQ(Preferences::GetString("Name", "none"), "none");
  Preferences::SetInt("LoadLevelOnStart", 3);
  Preferences::SetFloat("Volume", 0.25f);
  Preferences::SetString("Name", "Ada");
  ASSERT_TRUE(std::filesystem::exists(temp.Path() / "preferences.json"));  // written when set

  // Drops the values held in memory, so the reads below have to come from the file.
  Preferences::Reload();  // as a new run would
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", -1), 3);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(Preferences::GetString("Name"), "Ada");
  EXPECT_EQ(Preferences::GetInt("Name", 7), 7);       // a string is no integer
  EXPECT_EQ(Preferences::GetInt("Volume", 7), 7);     // nor is a float
  // Conversion goes one way: the stored integer 3 reads as 3.0, while the stored float 0.25 gave
  // the integer default 7 above.
  EXPECT_FLOAT_EQ(Preferences::GetFloat("LoadLevelOnStart"), 3.0f);
  Preferences::DeleteKey("Name");
  // Shows that the deletion reached the file and not just the values in memory.
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("Name"));
  EXPECT_TRUE(Preferences::HasKey("Volume"));
  for (const auto& e : std::filesystem::directory_iterator(temp.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(PreferencesTest, AWriteThatCannotFinishKeepsTheOldFileAndSaysSo) {
  Preferences::SetString("Name", "Ada");
  Preferences::SetInt("Level", 4);
  const auto file = temp.Path() / "preferences.json";
  // Keeps the exact bytes, so that the comparison after the failed write also notices a change in
  // layout.
  std::ifstream in(file, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file-size limit stops the write after a few bytes, as a full disk would.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit keeps its value, which allows the process to
  // raise the soft one again afterwards.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  LogCapture log;
  Preferences::SetString("Name", std::string(300, 'x'));
  // Both settings apply to the whole process, so they are put back before the assertions: a
  // failing ASSERT leaves the test at once and would keep the limit for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("preferences.json: preferences could not be saved (write: File too large); the "
                                 "previous file is kept"),
            std::string::npos)
      << log.Errors()[0];
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
  // Makes the next reads come from the file, where the name is still "Ada" and not the 300
  // characters that failed to save.
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetString("Name"), "Ada");
  EXPECT_EQ(Preferences::GetInt("Level"), 4);
  for (const auto& e : std::filesystem::directory_iterator(temp.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(PreferencesTest, TemporaryFilesLeftByACrashGoAtTheNextRead) {
  Preferences::SetInt("Level", 2);
  // Half-written JSON, as an interrupted save leaves it, under a plain temporary name and under
  // one with a random-looking ending.
  for (const char* name : {"preferences.json.tmp", "preferences.json.tmp.Q1w2E3"})
    std::ofstream(temp.Path() / name) << "{\"Level\":";
  std::ofstream(temp.Path() / "preferences.json.tmp.keep-me") << "x";  // not of our naming
  Preferences::Reload();
  // This read does the cleaning up, so it must come before the checks on the files. The value 2
  // comes from the real file, not from the leftovers.
  EXPECT_EQ(Preferences::GetInt("Level"), 2);
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "preferences.json.tmp"));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "preferences.json.tmp.Q1w2E3"));
  EXPECT_TRUE(std::filesystem::exists(temp.Path() / "preferences.json.tmp.keep-me"));
}

TEST_F(PreferencesTest, ABrokenFileGivesDefaultsAndAnErrorNotACrash) {
  std::ofstream(temp.Path() / "preferences.json") << "{ not json";
  Preferences::Reload();
  // Capture starts after Reload and still expects the error, because the file is read at the first
  // access and not by Reload itself.
  LogCapture log;
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", 5), 5);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("preferences.json: preferences not readable"), std::string::npos);
  // Setting a value after a failed read replaces the broken file with a readable one.
  Preferences::SetInt("LoadLevelOnStart", 1);
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart"), 1);
}

TEST_F(PreferencesTest, DefaultDataDirectoryFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may overwrite the text that getenv returned.
  const std::string saved = old ? old : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(Application::DefaultPersistentDataPath(), std::filesystem::path("/tmp/xdg-here/salvo"));
  // The XDG rules accept absolute paths only, so a relative value falls back to .local/share under
  // HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Application::DefaultPersistentDataPath(), std::filesystem::path("/home/someone/.local/share/salvo"));
  // Unset and empty are different states, so a variable that was absent is removed and not set to
  // "".
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
