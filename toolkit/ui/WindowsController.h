#pragma once
// The windows of a scene: created on demand (or all at once) under the manager's canvas,
// kept by id, and switched with their closing animations.
//
// The window order list holds every window used so far, at most once each, in order of use;
// its last element is the current window. Opening moves a window to the end; closing moves it
// just below the current one, so "previous" reopens the window closed last.
//
// A switch is asynchronous when a window animation is involved: OpenWindow and CloseWindow
// record the window of the switch and return; the switch completes when the animation calls
// back. There is one switch slot: a request made while a closing animation runs takes it over.

#include "engine/assets/Asset.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/inject/Injectable.h"
#include "toolkit/ui/Window.h"
#include "toolkit/ui/WindowData.h"

#include <map>
#include <string>
#include <vector>

namespace Brassworks::UserInterfaceManager {

class WindowsController : public engine::Component, public engine::Injectable {
  SALVO_REFLECT(WindowsController);

 public:
  // Copies the canvas template under this object and opens the first window (then, with
  // createAllWindows, creates every listed window). Runs once per manager.
  void Init();
  // Opens the window of `data`, creating it when it is listed; with closeLastWindow the current
  // window first plays its closing animation and is deactivated.
  void OpenWindow(const engine::AssetRef<WindowData>& data, bool closeLastWindow);
  // Reopens the window just below the current one, closing the current one.
  void OpenPreviousWindow();
  // Plays the window's closing animation, then deactivates it.
  void CloseWindow(const engine::AssetRef<WindowData>& data);

  // Read access for other code and tests.
  const std::vector<engine::Ref<Window>>& WindowsList() const { return windowsList; }
  Window* FindWindow(const std::string& id) const;
  Window* CurrentWindow() const { return lastWindow(); }
  // The canvas copy made by Init (null before).
  engine::SceneObject* CanvasObject() const;

  // Editor data set from code (tools, tests).
  void SetCanvas(engine::Prefab c) { canvas = std::move(c); }
  void SetFirstWindowData(engine::AssetRef<WindowData> d) { firstWindowData = std::move(d); }
  void SetWindowsData(std::vector<engine::AssetRef<WindowData>> d) { windowsData = std::move(d); }
  void SetCreateAllWindows(bool v) { createAllWindows = v; }
  void SetInitOnAwake(bool v) { initOnAwake = v; }
  // The container the copies go through.
  void Inject(engine::Injector& in) override;

 protected:
  void OnCreate() override;

 private:
  void CreateWindow(const engine::AssetRef<WindowData>& data);
  void ActivateWindow();
  void DeactivateWindow();
  Window* lastWindow() const;
  bool IsListed(const engine::AssetRef<WindowData>& data) const;
  engine::SceneObject& CopyTemplate(const engine::Prefab& prefab, engine::Transform* parent);

  engine::Prefab canvas;
  bool initOnAwake = false;
  bool createAllWindows = false;
  engine::AssetRef<WindowData> firstWindowData;
  std::vector<engine::AssetRef<WindowData>> windowsData;

  engine::Injector* container = nullptr;
  std::map<std::string, engine::Ref<Window>> windowsDictionary;
  std::vector<engine::Ref<Window>> windowsList;
  engine::Ref<Window> nextWindow;
  bool needClose = false;
};

}  // namespace Brassworks::UserInterfaceManager
