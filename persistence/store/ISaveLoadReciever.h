#pragma once

namespace Plinth::GameSaver {

// A record type that wants to hear about its own writing and reading: the store calls
// OnBeforeSerialize just before the record is written and OnAfterDeserialize just after
// it has been read.
class ISaveLoadReciever {
 public:
  virtual ~ISaveLoadReciever() = default;
  virtual void OnBeforeSerialize() = 0;
  virtual void OnAfterDeserialize() = 0;
};

}  // namespace Plinth::GameSaver
