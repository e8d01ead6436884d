#pragma once
// An object that wants one call to Init() before others use it (FinderInstaller makes it when it
// binds the object).

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Init() = 0;
};
