#pragma once
// A save store in the test's own data directory (plain files, release rules), started over as
// a new process would, with a count of the record's writes.

#include "persistence/GameSaver.h"
#include "persistence/store/GameSaverBase.h"
#include "persistence/store/GameSaverSettings.h"
#include "persistence/store/SaveFiles.h"
#include "persistence/store/StoreEnvironment.h"

#include <filesystem>
#include <string>

namespace game_test {

struct GameSaverWrites : GameSaver {
  using GameSaver::OnSavedSave;
};

class SaveStore {
 public:
  explicit SaveStore(std::filesystem::path data) : data_(std::move(data)) {
    Restart();
    auto settings = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
    settings->SetEncryptInRelease(false);
    Plinth::GameSaver::StoreEnvironment env;
    const std::filesystem::path dir = data_;
    env.persistentDataPath = [dir] { return dir; };
    env.isDevelopmentBuild = [] { return false; };
    env.isEditor = [] { return false; };
    env.findSettings = [settings](const std::string& name) { return name == "GameSaverSettings" ? settings : nullptr; };
    Plinth::GameSaver::StoreEnvironment::Set(std::move(env));
    token_ = GameSaverWrites::OnSavedSave.Add([this] { ++writes; });
  }
  ~SaveStore() {
    GameSaverWrites::OnSavedSave.Remove(token_);
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment::Reset();
  }
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // Forgets the record in memory, keeping the file (a new launch).
  void Restart() { Plinth::GameSaver::GameSaverBase::ForgetAll(); }
  std::filesystem::path File() const { return data_ / "Prog" / "SData.json"; }
  std::string Text() const {
    auto text = Plinth::GameSaver::SaveFiles::ReadAll(File());
    return text ? *text : std::string("<missing>");
  }
  bool FileHas(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }

  int writes = 0;

 private:
  std::filesystem::path data_;
  engine::EventToken token_ = 0;
};

}  // namespace game_test
