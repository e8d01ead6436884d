#pragma once
// Definitions of GameSaverGeneric; include this in the one source file that instantiates
// a store type (`template class GameSaverGeneric<MySave, MyProfile>;`).

#include "engine/core/Error.h"
#include "persistence/store/GameSaverGeneric.h"
#include "persistence/store/ISaveLoadReciever.h"
#include "persistence/store/JsonSaver.h"
#include "persistence/store/StoreEnvironment.h"

#include <type_traits>
#include <vector>

namespace Plinth::GameSaver {

namespace detail {
// The type test happens at compile time, so a record type that does not derive from
// ISaveLoadReciever needs no such method. The null test matters too: a load may find nothing, and
// SavesDeleted writes null records.
template <class T>
void AfterDeserialize(T* record) {
  if constexpr (std::is_base_of_v<ISaveLoadReciever, T>)
    if (record) record->OnAfterDeserialize();
}
template <class T>
void BeforeSerialize(T* record) {
  if constexpr (std::is_base_of_v<ISaveLoadReciever, T>)
    if (record) record->OnBeforeSerialize();
}
}  // namespace detail

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::FirstUse() {
  // The hooks are added once per store type; a second set would make SavesDeleted run twice for
  // one deletion.
  if (s_used) return;
  s_used = true;
  OnSavesDeleted.Add([] { SavesDeleted(); });
  RegisterForget([] { Forget(); });
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::Forget() {
  // Nothing is written and no event is raised. The flag s_used stays set because the hooks are
  // still in place. References from Save and GetProfile may dangle after this.
  s_save = nullptr;
  s_profiles.clear();
}

template <class TSave, class TProfile>
std::shared_ptr<ScriptableSaveDataGeneric<TSave>> GameSaverGeneric<TSave, TProfile>::EditorSaveOverride() {
  if (!StoreEnvironment::Current().IsEditor()) return nullptr;
  const auto& asset = Settings().SaveOverride();
  if (!asset) return nullptr;
  // An asset made for another record type casts to null. The store then throws instead of quietly
  // falling back to the file.
  auto typed = std::dynamic_pointer_cast<ScriptableSaveDataGeneric<TSave>>(asset);
  if (!typed)
    throw engine::Error("save store: the settings' save override asset does not hold a record of this store's save type");
  return typed;
}

template <class TSave, class TProfile>
TSave& GameSaverGeneric<TSave, TProfile>::Save() {
  FirstUse();
  if (s_save) return *s_save;
  // A listener of this event must not call Save(): the record is still null, so the load would
  // start again without end.
  OnBeforeLoadSave.Raise();
  LoadSaveFromDisc();
  if (!s_save) {
    s_save = std::make_shared<TSave>();
    // The direct write skips the saving events and OnBeforeSerialize, which belong to WriteSave.
    SaveToDisc();
  }
  // The record is in place by now, so a listener may call Save() and gets this object.
  OnLoadedSave.Raise();
  return *s_save;
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::LoadSaveFromDisc() {
  if (auto asset = EditorSaveOverride()) {
    s_save = asset->SaveObject();
  } else {
    s_save = nullptr;
    FileStep([] {
      JsonSaver::SetEncryptionKey(GetEncryptionKeyWithCurrentSettings());
      s_save = JsonSaver::LoadJson<TSave>(Settings().SavesFullDirectory(), Settings().SaveName());
    });
  }
  detail::AfterDeserialize(s_save.get());
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::SaveChanged() {
  FirstUse();
  // Nothing read yet: writing nothing would empty the file and lose the progress in it. Read
  // (or create) the record first; what is written is then the real record.
  if (!s_save) Save();
  // When no record existed before, this is the second write: Save() has just written the fresh one
  // without the saving events.
  WriteSave();
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::WriteSave() {
  // Listeners, and then the record's own hook, can still change fields here, before the record is
  // turned into text.
  OnBeforeSavingSave.Raise();
  detail::BeforeSerialize(s_save.get());
  SaveToDisc();
  OnSavedSave.Raise();
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::SaveToDisc() {
  if (auto asset = EditorSaveOverride()) {
    asset->SetSaveObject(s_save);
    asset->SetDirty();
    return;
  }
  FileStep([] {
    JsonSaver::SetEncryptionKey(GetEncryptionKeyWithCurrentSettings());
    JsonSaver::SaveToJson(s_save.get(), Settings().SavesFullDirectory(), Settings().SaveName());
  });
}

template <class TSave, class TProfile>
TProfile& GameSaverGeneric<TSave, TProfile>::GetProfile(const std::string& name) {
  FirstUse();
  // Checked before the name becomes part of a file name.
  CheckProfileName(name);
  // An entry may hold null after a deletion; it counts as not loaded and is read again.
  if (auto it = s_profiles.find(name); it != s_profiles.end() && it->second) return *it->second;
  OnBeforeLoadProfile.Raise(name);
  LoadProfileFromDisc(name);
  // A reference into a std::map survives later insertions. The new record must be stored through
  // it before SaveProfileToDisc, which looks the profile up by name.
  auto& entry = s_profiles[name];
  if (!entry) {
    entry = std::make_shared<TProfile>();
    SaveProfileToDisc(name);
  }
  OnLoadedProfile.Raise(name);
  return *s_profiles[name];
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::LoadProfileFromDisc(const std::string& name) {
  std::shared_ptr<TProfile> profile;
  std::shared_ptr<ScriptableSaveDataGeneric<TProfile>> asset;
  if (StoreEnvironment::Current().IsEditor() && Settings().TryGetProfileOverride<TProfile>(name, asset)) {
    profile = asset->SaveObject();
  } else {
    FileStep([&] {
      JsonSaver::SetEncryptionKey(GetEncryptionKeyWithCurrentSettings());
      profile = JsonSaver::LoadJson<TProfile>(Settings().SavesFullDirectory(), GetProfileFileName(name));
    });
  }
  detail::AfterDeserialize(profile.get());
  s_profiles[name] = std::move(profile);
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::SaveProfile(const std::string& name) {
  FirstUse();
  CheckProfileName(name);
  // Tests for the name, not for a record: SavesDeleted relies on a null entry passing here.
  if (s_profiles.find(name) == s_profiles.end())
    throw engine::Error("save store: SaveProfile(\"" + name + "\") before GetProfile(\"" + name + "\")");
  OnBeforeSavingProfile.Raise(name);
  detail::BeforeSerialize(s_profiles[name].get());
  SaveProfileToDisc(name);
  OnSavedProfile.Raise(name);
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::SaveProfileToDisc(const std::string& name) {
  const std::shared_ptr<TProfile>& profile = s_profiles[name];
  std::shared_ptr<ScriptableSaveDataGeneric<TProfile>> asset;
  if (StoreEnvironment::Current().IsEditor() && Settings().TryGetProfileOverride<TProfile>(name, asset)) {
    asset->SetSaveObject(profile);
    asset->SetDirty();
    return;
  }
  FileStep([&] {
    JsonSaver::SetEncryptionKey(GetEncryptionKeyWithCurrentSettings());
    JsonSaver::SaveToJson(profile.get(), Settings().SavesFullDirectory(), GetProfileFileName(name));
  });
}

template <class TSave, class TProfile>
void GameSaverGeneric<TSave, TProfile>::SavesDeleted() {
  // After a deletion callers must fetch the record again; a reference from before no longer refers
  // to what the store writes.
  s_save = nullptr;
  // The names are copied first, so that the loop does not walk s_profiles while SaveProfile raises
  // events whose listeners may add profiles.
  std::vector<std::string> names;
  for (const auto& [name, profile] : s_profiles) names.push_back(name);
  for (const auto& name : names) {
    // The entry is set to null but not erased, since SaveProfile throws for an unknown name.
    s_profiles[name] = nullptr;
    SaveProfile(name);
  }
  WriteSave();  // the emptied record: an empty file, replaced by a fresh record at the next read
}

}  // namespace Plinth::GameSaver
