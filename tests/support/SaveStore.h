#pragma once
// The save store in a data directory of the test's own: release-build rules and plain
// (unscrambled) files unless the test says otherwise, started over as a new process would, with
// a count of the record's writes. The store's environment is put back when the object goes.

#include "persistence/GameSaver.h"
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
#include <system_error>
#include <vector>

namespace testing_support {

class SaveStore {
 public:
  using Settings = std::shared_ptr<Plinth::GameSaver::GameSaverSettings>;

  explicit SaveStore(std::filesystem::path data, Settings s = PlainSettings()) : data_(std::move(data)) {
    Use(std::move(s));
    token_ = Writes::OnSavedSave.Add([this] { ++writes; });
  }
  ~SaveStore() {
    Writes::OnSavedSave.Remove(token_);
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment::Reset();
  }
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // Starts the store over (as a new process would) with these settings and build kind.
  void Use(Settings s, bool developmentBuild = false, bool editor = false) {
    settings = std::move(s);
    Plinth::GameSaver::GameSaverBase::ForgetAll();
    Plinth::GameSaver::StoreEnvironment env;
    const std::filesystem::path dir = data_;
    env.persistentDataPath = [dir] { return dir; };
    env.isDevelopmentBuild = [developmentBuild] { return developmentBuild; };
    env.isEditor = [editor] { return editor; };
    auto shipped = settings;
    env.findSettings = [shipped](const std::string& name) { return name == "GameSaverSettings" ? shipped : nullptr; };
    Plinth::GameSaver::StoreEnvironment::Set(std::move(env));
  }
  // The shipped settings with the release scrambling off, so files read as plain JSON.
  static Settings PlainSettings() {
    auto s = Plinth::GameSaver::GameSaverSettings::DefaultSettings();
    s->SetEncryptInRelease(false);
    return s;
  }
  // Forgets what is in memory, keeping files and settings (a new launch).
  void Restart() { Plinth::GameSaver::GameSaverBase::ForgetAll(); }

  std::filesystem::path SaveDir() const { return data_ / "Prog"; }
  std::filesystem::path SaveFile() const { return SaveDir() / "SData.json"; }
  std::string Read(const std::filesystem::path& p) const {
    auto text = Plinth::GameSaver::SaveFiles::ReadAll(p);
    return text ? *text : std::string("<missing>");
  }
  void Write(const std::filesystem::path& p, const std::string& bytes) const {
    std::filesystem::create_directories(p.parent_path());
    Plinth::GameSaver::SaveFiles::WriteAtomically(p, bytes);
  }
  std::string SaveText() const { return Read(SaveFile()); }
  // Whether the record's file holds this key/value text, e.g. "\"SoundsOn\":false".
  bool FileHas(const std::string& fragment) const { return SaveText().find(fragment) != std::string::npos; }
  // Names in the save directory that look like a temporary file of a write.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(SaveDir(), ec))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  Settings settings;
  int writes = 0;  // the record's writes since the store was made

 private:
  // The write event is open to derived store types only.
  struct Writes : GameSaver {
    using GameSaver::OnSavedSave;
  };
  std::filesystem::path data_;
  engine::EventToken token_ = 0;
};

// The temporary directory comes first, so that the store's directory exists before the store.
struct OwnTempDir {
  TempDir temp;
};

// A test with a save store in its own temporary directory, under the shipped settings (scrambled
// files in release builds) unless it calls Use.
class StoreTest : public ::testing::Test, protected OwnTempDir, protected SaveStore {
 protected:
  StoreTest() : SaveStore(temp.Path(), Plinth::GameSaver::GameSaverSettings::DefaultSettings()) {}
};

// The text of a new game record.
inline const std::string kDefaultRecord =
    R"({"Tutorial":{"IsCompleted":false,"Steps":[]},"Settings":{"SoundsOn":true,"HapticsOn":true},)"
    R"("LevelProgress":{"LevelIndex":-1,"LevelNumberView":1},"CurrencyDatas":[]})";

}  // namespace testing_support
