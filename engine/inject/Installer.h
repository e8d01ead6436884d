#pragma once
// An installer binds types in the scene's injection container when it installs, before
// anything is injected. Components of a scene that implement it are found and run in
// hierarchy order (inactive objects included); plain installers are added with
// Injector::AddInstaller.

namespace engine {

class Injector;

class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(Injector& container) = 0;
};

}  // namespace engine
