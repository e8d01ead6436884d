// Stored preferences and application facts.

#include "engine/assets/Application.h"
#include "engine/assets/Preferences.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>

namespace {

using namespace engine;

class PreferencesTest : public testing_support::EngineTest {};

TEST_F(PreferencesTest, ValuesSurviveARestartAndAbsentOrMistypedKeysGiveTheDefault) {
  EXPECT_EQ(Application::PersistentDataPath(), temp.Path());
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", -1), -1);
  EXPECT_EQ(Preferences::GetString("Name", "none"), "none");
  Preferences::SetInt("LoadLevelOnStart", 3);
  Preferences::SetFloat("Volume", 0.25f);
  Preferences::SetString("Name", "Ada");
  ASSERT_TRUE(std::filesystem::exists(temp.Path() / "preferences.json"));  // written when set

  Preferences::Reload();  // as a new run would
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", -1), 3);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(Preferences::GetString("Name"), "Ada");
  EXPECT_EQ(Preferences::GetInt("Name", 7), 7);       // a string is no integer
  EXPECT_EQ(Preferences::GetInt("Volume", 7), 7);     // nor is a float
  EXPECT_FLOAT_EQ(Preferences::GetFloat("LoadLevelOnStart"), 3.0f);
  Preferences::DeleteKey("Name");
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("Name"));
  EXPECT_TRUE(Preferences::HasKey("Volume"));
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "preferences.json.tmp"));
}

TEST_F(PreferencesTest, ABrokenFileGivesDefaultsAndAnErrorNotACrash) {
  std::ofstream(temp.Path() / "preferences.json") << "{ not json";
  Preferences::Reload();
  LogCapture log;
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart", 5), 5);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("preferences.json: preferences not readable"), std::string::npos);
  Preferences::SetInt("LoadLevelOnStart", 1);
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("LoadLevelOnStart"), 1);
}

TEST_F(PreferencesTest, DefaultDataDirectoryFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(Application::DefaultPersistentDataPath(), std::filesystem::path("/tmp/xdg-here/salvo"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Application::DefaultPersistentDataPath(), std::filesystem::path("/home/someone/.local/share/salvo"));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace
