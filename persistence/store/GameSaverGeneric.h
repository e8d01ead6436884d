#pragma once
// A save store for one pair of record types: the save record (TSave) and any number of
// named profile records (TProfile), each read lazily from its file, kept in memory for the
// life of the process and written when told. All state is static and separate for each
// pair of record types.
//
// This header only declares the operations; GameSaverGenericImpl.h defines them, and one
// source file per store type instantiates them (see GameSaver.cpp), so that users of a
// store do not compile the JSON library.

#include "engine/core/Event.h"
#include "persistence/store/GameSaverBase.h"
#include "persistence/store/ScriptableSaveDataBase.h"

#include <map>
#include <memory>
#include <string>

namespace Plinth::GameSaver {

template <class TSave, class TProfile>
class GameSaverGeneric : public GameSaverBase {
 public:
  // The save record: read on first use (or created and written at once when there is no
  // usable file), then always the same object. Change it in place and call SaveChanged.
  static TSave& Save();
  // Writes the save record now (reading it first when that has not happened yet).
  static void SaveChanged();
  // Whether the save record is held in memory.
  static bool HasSave() { return s_save != nullptr; }

  // The profile of that name, read or created on first use. A name with a path separator,
  // "." or ".." is refused with engine::Error.
  static TProfile& GetProfile(const std::string& name);
  // Writes the profile of that name; it must have been got before.
  static void SaveProfile(const std::string& name);

 protected:
  static inline engine::Event<> OnBeforeLoadSave;
  static inline engine::Event<> OnLoadedSave;
  static inline engine::Event<> OnBeforeSavingSave;
  static inline engine::Event<> OnSavedSave;
  static inline engine::Event<const std::string&> OnBeforeLoadProfile;
  static inline engine::Event<const std::string&> OnLoadedProfile;
  static inline engine::Event<const std::string&> OnBeforeSavingProfile;
  static inline engine::Event<const std::string&> OnSavedProfile;

 private:
  static void FirstUse();
  static void LoadSaveFromDisc();
  static void SaveToDisc();
  static void WriteSave();  // the events around SaveToDisc, for whatever s_save holds
  static void LoadProfileFromDisc(const std::string& name);
  static void SaveProfileToDisc(const std::string& name);
  static std::shared_ptr<ScriptableSaveDataGeneric<TSave>> EditorSaveOverride();
  static void SavesDeleted();
  static void Forget();

  static inline bool s_used = false;
  static inline std::shared_ptr<TSave> s_save;
  static inline std::map<std::string, std::shared_ptr<TProfile>> s_profiles;
};

}  // namespace Plinth::GameSaver
