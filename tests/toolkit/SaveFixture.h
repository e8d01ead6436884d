#pragma once
// A fresh save store in the test's temporary directory (unscrambled files, release rules), on
// top of the interface fixture, with a count of the record's writes.

#include "ToolkitUiSupport.h"
#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverBase.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/StoreEnvironment.h"

#include <filesystem>
#include <string>

namespace toolkit_test {

struct GameSaverSpy : GameSaver {
  using GameSaver::OnSavedSave;
};

class SaveFixture : public UiFixture {
 protected:
  SaveFixture() {
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    auto settings = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
    settings->SetEncryptInRelease(false);
    Plinth::GameSaver::StoreEnvironment env;
    const std::filesystem::path data = temp.Path();
    env.persistentDataPath = [data] { return data; };
    env.isDevelopmentBuild = [] { return false; };
    env.isEditor = [] { return false; };
    env.findSettings = [settings](const std::string& name) { return name == "GameSaverSettings" ? settings : nullptr; };
    Plinth::GameSaver::StoreEnvironment::Set(std::move(env));
    writeToken = GameSaverSpy::OnSavedSave.Add([this] { ++writes; });
  }
  ~SaveFixture() override {
    GameSaverSpy::OnSavedSave.Remove(writeToken);
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment::Reset();
  }
  std::string SaveText() const {
    auto text = Plinth::GameSaver::SaveFiles::ReadAll(temp.Path() / "Prog" / "SData.json");
    return text ? *text : std::string("<missing>");
  }
  // Whether the file on disk holds this key/value text, e.g. "\"SoundsOn\":false".
  bool FileHas(const std::string& fragment) const { return SaveText().find(fragment) != std::string::npos; }

  int writes = 0;
  engine::EventToken writeToken = 0;
};

}  // namespace toolkit_test
