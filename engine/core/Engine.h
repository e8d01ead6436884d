#pragma once
// The engine: scenes, the frame loop, time, input, routines and modules.
//
// One frame (RunFrame):
//   1. time advances (fixed frame time headless, the real clock in the window, at most 0.1 s of game time)
//   2. input phase (modules read devices; queued keys take effect)
//   3. pointer events
//   4. first-frame handlers that are due
//   5. physics steps of 0.02 s game time each, at most maxStepsPerFrame: OnPhysicsStep calls,
//      the physics step (contacts), routines waiting for a physics step
//   6. OnFrame calls, then the modules' OnFrame (tweens)
//   7. routines waiting for a frame, seconds of game or real time, or a condition
//   8. OnAfterFrame calls, then the modules' OnAfterFrame (camera brain)
//   9. render
//  10. deferred destroys, then a requested scene load
// Only one Engine exists at a time; Engine::Current() finds it.

#include "engine/core/Input.h"
#include "engine/core/Module.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct PhaseList;
class RoutineScheduler;

struct CopyParams {
  Transform* parent = nullptr;          // null: a root of `scene`
  Scene* scene = nullptr;               // null: the parent's scene, else the active scene
  std::optional<Vector3> position;      // world position; unset keeps the template's local one
  std::optional<Quaternion> rotation;   // world rotation; unset keeps the template's local one
  // Runs on the detached copy before it comes alive (the injection container fills it here).
  std::function<void(SceneObject&)> prepare;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- clock
  // Headless: every frame lasts `seconds` of real time (default 1/60), so runs repeat exactly.
  void UseFixedFrameTime(float seconds = 1.0f / 60.0f);
  // Window: frames last what the real clock says.
  void UseRealClock();
  bool UsesRealClock() const { return realClock_; }

  TimeState& GetTime() { return time_; }
  InputState& GetInput() { return input_; }

  // --- frame loop
  void RunFrame();
  void RunFrames(int count);
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- scenes
  // Builds a scene from its name; the objects it returns are detached until the scene opens.
  // Throws engine::Error (with the reason) when the scene cannot be built.
  using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&, const std::string& name, int buildIndex)>;
  void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  const SceneBuilder& GetSceneBuilder() const { return builder_; }
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  int BuildIndexOf(const std::string& name) const;
  // When set, scenes outside the build list may be loaded by name (editor mode).
  void SetAllowScenesOutsideBuildList(bool allow) { allowOutside_ = allow; }
  // Scenes outside the build list that a module builds (the level editor's) may be loaded by a
  // name this accepts.
  void SetExtraScenes(std::function<bool(const std::string&)> accepts) { extraScenes_ = std::move(accepts); }

  // Requests a load in place of every open scene at the end of this frame. An unknown name
  // or index logs an error and returns false; nothing changes.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // Loads now (outside a frame: start-up, tests). Throws engine::Error on failure; the
  // scenes open before stay as they were.
  Scene& LoadSceneNow(const std::string& name);
  // A new empty open scene, made active when it is the first one.
  Scene& CreateScene(const std::string& name);
  void CloseScene(Scene& scene);
  Scene* ActiveScene() const;
  void SetActiveScene(Scene& scene);
  std::vector<Scene*> Scenes() const;  // open scenes, the scene of kept objects last
  // Moves a root object into the scene that survives scene loads.
  void KeepAcrossScenes(SceneObject& root);
  Scene& KeptScene();

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = true) const {
    std::vector<T*> out;
    for (Scene* s : Scenes())
      for (T* t : s->FindAll<T>(includeInactive)) out.push_back(t);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // --- objects
  // Copies an object template (deep, inner references re-pointed into the copy).
  SceneObject& Copy(const SceneObject& original, const CopyParams& params = {});
  // Takes effect at once: the object (or component) leaves the frame (its disable handlers
  // run now, it gets no more calls, contacts or routine resumes, its bodies leave the
  // simulation) and references to it read as null. Its destroy handlers run and its memory is
  // freed at the end of the frame (children first).
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);

  // --- modules
  // Safe at any moment, from inside any frame phase too: a module created during a phase
  // takes part in the rest of that phase.
  template <class M>
  M& GetModule() {
    if (M* m = FindModule<M>()) return *m;
    auto m = std::make_unique<M>(*this);
    M& ref = *m;
    moduleIndex_[typeid(M)] = m.get();
    modules_.push_back(std::move(m));
    return ref;
  }
  template <class M>
  M* FindModule() const {
    auto it = moduleIndex_.find(typeid(M));
    return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
  }

  RoutineScheduler& Routines() { return *routines_; }
  std::size_t ModuleCount() const { return modules_.size(); }

 private:
  friend struct detail::Lifecycle;
  friend class Component;
  friend class Scene;

  void AdvanceClock();
  void RunPendingFirstFrames();
  void PhysicsStep();
  void ProcessDestroys();
  void ProcessSceneLoad();
  void OpenScene(std::unique_ptr<Scene> scene);
  void CloseAllScenes();
  std::unique_ptr<Scene> Build(const std::string& name);
  // Calls `hook` on every module, in creation order; walks by index because a hook may create
  // modules (the list grows; the modules themselves never move).
  template <class F>
  void ForEachModule(const char* what, F&& hook);

  TimeState time_;
  InputState input_;
  bool realClock_ = false;
  float fixedFrameTime_ = 1.0f / 60.0f;
  double lastRealClock_ = -1;
  float stepAccumulator_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;

  SceneBuilder builder_;
  std::vector<std::string> buildList_;
  bool allowOutside_ = false;
  std::function<bool(const std::string&)> extraScenes_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> kept_;
  std::optional<std::string> pendingLoad_;

  std::unique_ptr<PhaseList> frameList_, afterFrameList_, stepList_;
  std::vector<Ref<Component>> pendingFirstFrame_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::unique_ptr<RoutineScheduler> routines_;

  std::vector<std::unique_ptr<Module>> modules_;
  std::unordered_map<std::type_index, Module*> moduleIndex_;
};

// Shorthands on the current engine.
inline void Destroy(SceneObject& o) { Engine::Current().Destroy(o); }
inline void Destroy(Component& c) { Engine::Current().Destroy(c); }

}  // namespace engine
