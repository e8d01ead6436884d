#pragma once
// Configuration assets that hold a record, so that in the editor a record can be inspected
// and edited instead of living in a file.

#include "engine/assets/Asset.h"

#include <memory>

namespace Plinth::GameSaver {

class ScriptableSaveDataBase : public engine::Asset {
 public:
  // Marks the asset as changed so that the editor stores it; outside the editor the mark
  // is kept but nothing acts on it.
  void SetDirty() { dirty_ = true; }
  bool IsDirty() const { return dirty_; }
  void ClearDirty() { dirty_ = false; }

 private:
  bool dirty_ = false;
};

template <class T>
class ScriptableSaveDataGeneric : public ScriptableSaveDataBase {
 public:
  ScriptableSaveDataGeneric() : _saveObject(std::make_shared<T>()) {}
  explicit ScriptableSaveDataGeneric(std::shared_ptr<T> record) : _saveObject(std::move(record)) {}

  // The record the asset holds; may be nothing after the saves were deleted.
  const std::shared_ptr<T>& SaveObject() const { return _saveObject; }

 private:
  template <class, class>
  friend class GameSaverGeneric;
  void SetSaveObject(std::shared_ptr<T> record) { _saveObject = std::move(record); }

  std::shared_ptr<T> _saveObject;
};

}  // namespace Plinth::GameSaver
