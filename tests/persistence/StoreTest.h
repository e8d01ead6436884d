#pragma once
// A fresh save store for each test: its own data directory, release-build rules unless the
// test says otherwise, and the settings the test hands in.

#include "persistence/store/GameSaverBase.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/StoreEnvironment.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { Use(Plinth::GameSaver::GameSaverSettings::DefaultSettings()); }
  ~StoreTest() override {
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment::Reset();
  }

  // Starts the store over (as a new process would) with these settings and build kind.
  void Use(std::shared_ptr<Plinth::GameSaver::GameSaverSettings> s, bool developmentBuild = false, bool editor = false) {
    settings = std::move(s);
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment env;
    const std::filesystem::path data = temp.Path();
    env.persistentDataPath = [data] { return data; };
    env.isDevelopmentBuild = [developmentBuild] { return developmentBuild; };
    env.isEditor = [editor] { return editor; };
    auto shipped = settings;
    env.findSettings = [shipped](const std::string& name) {
      return name == "GameSaverSettings" ? shipped : nullptr;
    };
    Plinth::GameSaver::StoreEnvironment::Set(std::move(env));
  }
  static std::shared_ptr<Plinth::GameSaver::GameSaverSettings> PlainSettings() {
    auto s = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
    s->SetEncryptInRelease(false);
    return s;
  }
  // Forgets what is in memory, keeping files and settings (a restart).
  void Restart() { Plinth::GameSaver::GameSaverBase::ForgetAll(); }

  std::filesystem::path SaveDir() const { return temp.Path() / "Prog"; }
  std::filesystem::path SaveFile() const { return SaveDir() / "SData.json"; }
  std::string Read(const std::filesystem::path& p) const {
    auto text = Plinth::GameSaver::SaveFiles::ReadAll(p);
    return text ? *text : std::string("<missing>");
  }
  void Write(const std::filesystem::path& p, const std::string& bytes) const {
    std::filesystem::create_directories(p.parent_path());
    Plinth::GameSaver::SaveFiles::WriteAtomically(p, bytes);
  }

  // Names in the save directory that look like a temporary file of a write.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(SaveDir(), ec))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  testing_support::TempDir temp;
  std::shared_ptr<Plinth::GameSaver::GameSaverSettings> settings;
};

// The text of a new game record.
inline const std::string kDefaultRecord =
    R"({"Tutorial":{"IsCompleted":false,"Steps":[]},"Settings":{"SoundsOn":true,"HapticsOn":true},)"
    R"("LevelProgress":{"LevelIndex":-1,"LevelNumberView":1},"CurrencyDatas":[]})";
