/*
 * Keeps one live copy per window id and switches between them in two halves. OpenWindow and
 * CloseWindow store the target in nextWindow and start a closing animation; ActivateWindow and
 * DeactivateWindow, reached directly or through the callback, then change the active flags and the
 * order list. The container must be injected before Init, since every copy is made through it.
 */
#include "toolkit/ui/WindowsController.h"

#include "engine/assets/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/inject/Injector.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Brassworks::UserInterfaceManager {

void WindowsController::OnCreate() {
  if (initOnAwake) Init();
}

void WindowsController::Inject(engine::Injector& in) { in.Into(container); }

engine::SceneObject& WindowsController::CopyTemplate(const engine::Prefab& prefab, engine::Transform* parent) {
  engine::CopyParams params;
  params.parent = parent;
  return container->Copy(prefab, params);
}

void WindowsController::Init() {
  const std::string name = canvas.Name();
  engine::SceneObject& copy = CopyTemplate(canvas, &GetTransform());
  copy.SetName(name);
  // From here canvas means the live copy, which CanvasObject looks for. This has to precede the
  // first CreateWindow, or with a canvas asset the windows would be parented to the manager
  // itself.
  canvas = engine::Prefab::FromObject(copy);
  OpenWindow(firstWindowData, false);
  // The first window exists by now, so listing it in windowsData as well makes CreateWindow log a
  // duplicate id and skip it.
  if (createAllWindows)
    for (const auto& data : windowsData) CreateWindow(data);
}

engine::SceneObject* WindowsController::CanvasObject() const {
  return canvas.IsSceneObject() ? const_cast<engine::SceneObject*>(canvas.Root()) : nullptr;
}

// Null for an id that has no window yet, which OpenWindow takes as the cue to create one.
Window* WindowsController::FindWindow(const std::string& id) const {
  auto it = windowsDictionary.find(id);
  return it == windowsDictionary.end() ? nullptr : it->second.Get();
}

Window* WindowsController::lastWindow() const { return windowsList.empty() ? nullptr : windowsList.back().Get(); }

bool WindowsController::IsListed(const engine::AssetRef<WindowData>& data) const {
  if (data == firstWindowData) return true;
  return std::find(windowsData.begin(), windowsData.end(), data) != windowsData.end();
}

void WindowsController::CreateWindow(const engine::AssetRef<WindowData>& data) {
  // The first asset to use an id keeps it; a later one is reported and not copied.
  if (windowsDictionary.count(data->Id())) {
    engine::Log::Error("Повторяющийся Id '" + data->Id() + "' в объекте '" + data->Name() + "'");
    return;
  }
  engine::SceneObject* canvasObject = CanvasObject();
  engine::SceneObject& copy =
      CopyTemplate(data->WindowTemplate(), canvasObject ? &canvasObject->GetTransform() : &GetTransform());
  Window* window = copy.GetComponent<Window>();
  if (!window)
    throw engine::Error("window template '" + data->WindowTemplate().Name() + "' of '" + data->Name() +
                        "' has no Window at its root");
  window->Data = data;
  copy.SetName(data->Id());
  // Starts hidden and outside windowsList; ActivateWindow shows and lists it when it is opened.
  copy.SetActive(false);
  windowsDictionary[data->Id()] = window;
}

void WindowsController::OpenWindow(const engine::AssetRef<WindowData>& data, bool closeLastWindow) {
  if (Window* window = FindWindow(data->Id())) {
    // Both values must be set before the closing starts: without an animation the callback runs
    // inside that call, and ActivateWindow reads them.
    needClose = closeLastWindow;
    nextWindow = window;
    Window* current = lastWindow();
    // Before Init there is no current window to close: the open completes at once.
    if (closeLastWindow && current)
      current->CloseWindow([self = engine::Ref<WindowsController>(this)] {
        // The animation may outlast the manager, so the callback holds a Ref and tests it instead
        // of capturing this alone.
        if (self) self->ActivateWindow();
      });
    else
      ActivateWindow();
    return;
  }
  if (IsListed(data)) {
    CreateWindow(data);
    // Recurses only once the window is registered, so the second call takes the branch above and
    // goes no deeper.
    if (FindWindow(data->Id())) OpenWindow(data, closeLastWindow);
    return;
  }
  engine::Log::Error("Не найдено окно с Id '" + data->Id() + "'");
}

void WindowsController::ActivateWindow() {
  Window* next = nextWindow.Get();
  if (!next) return;
  Window* current = lastWindow();
  // When the target is already the current window, it is left active rather than hidden.
  if (needClose && current && current != next) current->GetSceneObject().SetActive(false);
  // Removing before appending keeps entries unique: with [A, B, C], opening A gives [B, C, A].
  auto it = std::find(windowsList.begin(), windowsList.end(), next);
  if (it != windowsList.end()) windowsList.erase(it);
  windowsList.emplace_back(next);
  next->GetSceneObject().SetActive(true);
}

void WindowsController::CloseWindow(const engine::AssetRef<WindowData>& data) {
  Window* window = FindWindow(data->Id());
  if (!window) {
    engine::Log::Error("Окно с Id '" + data->Id() + "' не найдено");
    return;
  }
  nextWindow = window;
  window->CloseWindow([self = engine::Ref<WindowsController>(this)] {
    if (self) self->DeactivateWindow();
  });
}

void WindowsController::DeactivateWindow() {
  Window* next = nextWindow.Get();
  if (!next) return;
  next->GetSceneObject().SetActive(false);
  auto it = std::find(windowsList.begin(), windowsList.end(), next);
  if (it != windowsList.end()) windowsList.erase(it);
  const std::size_t n = windowsList.size();
  // Inserts before the last remaining entry, or at the start of an empty list. From [A, B, C],
  // closing C leaves [A, B], so n is 2 and C goes to index 1: [A, C, B]. B is then the current
  // window, though it is not activated here.
  windowsList.insert(windowsList.begin() + static_cast<std::ptrdiff_t>(n > 0 ? n - 1 : 0), engine::Ref<Window>(next));
}

void WindowsController::OpenPreviousWindow() {
  const std::size_t n = windowsList.size();
  // Does nothing with fewer than two entries. From [A, C, B] it reopens C and gives [A, B, C], so
  // a second call returns to B.
  if (n > 1) OpenWindow(windowsList[n - 2]->Data, true);
}

SALVO_COMPONENT(WindowsController) {
  t.Field("canvas", &WindowsController::canvas).Required();
  t.Field("initOnAwake", &WindowsController::initOnAwake);
  t.Field("createAllWindows", &WindowsController::createAllWindows);
  t.Field("firstWindowData", &WindowsController::firstWindowData).Required();
  t.Field("windowsData", &WindowsController::windowsData);
  t.Operation("Init", &WindowsController::Init);
  t.Operation("OpenPreviousWindow", &WindowsController::OpenPreviousWindow);
}

}  // namespace Brassworks::UserInterfaceManager
