#include "engine/core/Engine.h"

#include "engine/core/Error.h"
#include "engine/core/HandlerError.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/PhaseList.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
Engine* g_current = nullptr;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

template <class F>
void Engine::ForEachModule(const char* what, F&& hook) {
  // The size is read again on each pass and elements are reached by index, so a hook may add a
  // module. An exception is reported and the next module still gets its call.
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    Module* m = modules_[i].get();
    try {
      hook(*m);
    } catch (...) {
      // The module's name is only made for the message: demangling costs more than most hooks.
      detail::ReportCurrentException(what, detail::Demangle(typeid(*m).name()));
    }
  }
}

Engine::Engine()
    : frameList_(std::make_unique<PhaseList>(0)),
      afterFrameList_(std::make_unique<PhaseList>(1)),
      stepList_(std::make_unique<PhaseList>(2)),
      routines_(std::make_unique<RoutineScheduler>(*this)) {
  // Throwing here skips the destructor, so the existing engine stays the current one.
  if (g_current) throw Error("Only one engine may exist at a time");
  g_current = this;
  // Build index -1: this scene is in no build list. It is held apart from scenes_, so
  // CloseAllScenes leaves it alone.
  kept_ = std::make_unique<Scene>(*this, "KeptAcrossScenes", -1);
  kept_->Open();
}

Engine::~Engine() {
  // Order matters: objects go first, while modules and the routine scheduler still exist for their
  // handlers, then the routines, then the modules.
  CloseAllScenes();
  if (kept_) {
    ForEachModule("OnSceneClosing", [this](Module& m) { m.OnSceneClosing(*kept_); });
    kept_->closing_ = true;
    std::vector<Ref<SceneObject>> roots;
    // Destroying one root may destroy another. The Refs tell which are still there, and the list
    // of its own is not disturbed as roots_ shrinks.
    for (auto& r : kept_->roots_) roots.emplace_back(r.get());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (SceneObject* o = it->Existing()) detail::Lifecycle::DestroyNow(*o);
    kept_.reset();
  }
  routines_->StopAll();
  // Newest first; a module leaves the index before it goes, so one that looks up another in its
  // destructor finds only those still alive.
  while (!modules_.empty()) {
    std::unique_ptr<Module> m = std::move(modules_.back());
    modules_.pop_back();
    for (auto it = moduleIndex_.begin(); it != moduleIndex_.end(); ++it)
      if (it->second == m.get()) {
        moduleIndex_.erase(it);
        break;
      }
    m.reset();
  }
  // Cleared last, so module destructors can still call Current.
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw Error("No engine exists");
  return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::UseFixedFrameTime(float seconds) {
  realClock_ = false;
  // Zero or a negative value falls back to 1/60 s.
  fixedFrameTime_ = seconds > 0 ? seconds : 1.0f / 60.0f;
}

void Engine::UseRealClock() {
  realClock_ = true;
  // -1 means no reading yet; the next frame then takes fixedFrameTime_ instead of the whole time
  // since the clock was last used.
  lastRealClock_ = -1;
}

// --- frame loop ---------------------------------------------------------------------------

void Engine::AdvanceClock() {
  double dt = fixedFrameTime_;
  if (realClock_) {
    const double now = NowSeconds();
    dt = lastRealClock_ < 0 ? fixedFrameTime_ : now - lastRealClock_;
    lastRealClock_ = now;
  }
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.unscaledTime += dt;
  // The cap applies before the scale: with maxDeltaTime 0.1 and timeScale 2, a frame of 0.5 s
  // advances the game by 0.2 s, while unscaled time gets the full 0.5. A negative scale counts as
  // 0.
  const float game = std::min(static_cast<float>(dt), time_.maxDeltaTime) * std::max(0.0f, time_.timeScale);
  time_.deltaTime = game;
  time_.time += game;
}

void Engine::RunPendingFirstFrames() {
  // First-frame handlers may add components, which go into the emptied list and run in the next
  // round. After 64 rounds the rest wait for the next call, so an endless chain cannot hang the
  // frame.
  for (int round = 0; round < 64 && !pendingFirstFrame_.empty(); ++round) {
    auto list = std::move(pendingFirstFrame_);
    pendingFirstFrame_.clear();
    for (auto& c : list)
      if (c) detail::Lifecycle::RunFirstFrame(*c);  // a destroyed one reads as null
  }
}

void Engine::PhysicsStep() {
  const float dt = time_.fixedDeltaTime;
  time_.stepCount++;
  time_.inPhysicsStep = true;
  // Components created by an earlier step get their first frame before their first step.
  RunPendingFirstFrames();
  stepList_->ForEach([](Component& c) {
    if (c.started_ && !c.destroyPending_) detail::Guarded(c, "OnPhysicsStep", [&] { c.OnPhysicsStep(); });
  });
  ForEachModule("OnPhysicsStep", [dt](Module& m) { m.OnPhysicsStep(dt); });
  // Step handlers and modules still see the time at the start of the step; routines resumed below
  // see it advanced.
  time_.fixedTime += dt;
  routines_->ResumePhysicsPhase();
  time_.inPhysicsStep = false;
}

void Engine::RunFrame() {
  if (g_current != this) throw Error("RunFrame on an engine that is not the current one");
  if (inFrame_) throw Error("RunFrame called from inside a frame");
  inFrame_ = true;
  // Resets the flag on every way out, exceptions included; otherwise later calls would be refused.
  struct Exit {
    bool& f;
    ~Exit() { f = false; }
  } exit{inFrame_};

  AdvanceClock();
  ForEachModule("OnInput", [](Module& m) { m.OnInput(); });
  input_.BeginFrame();
  ForEachModule("OnPointerEvents", [](Module& m) { m.OnPointerEvents(); });
  RunPendingFirstFrames();

  stepAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float fixed = time_.fixedDeltaTime;
  // The tolerance lets a sum that rounding left just under a step still count. With a step of
  // 0.02, a frame of 0.05 s runs two steps and leaves 0.01 for the next frame.
  while (stepAccumulator_ + 1e-5f >= fixed && steps < time_.maxStepsPerFrame) {
    stepAccumulator_ -= fixed;
    PhysicsStep();
    ++steps;
  }
  // More than a step can only remain when maxStepsPerFrame stopped the loop.
  if (stepAccumulator_ > fixed) stepAccumulator_ = 0;  // too far behind: drop the backlog
  // The tolerance above can leave a tiny negative remainder.
  if (stepAccumulator_ < 0) stepAccumulator_ = 0;

  // Covers components created during the steps, since OnFrame is called only on started ones.
  RunPendingFirstFrames();
  frameList_->ForEach([](Component& c) {
    if (c.started_ && !c.destroyPending_) detail::Guarded(c, "OnFrame", [&] { c.OnFrame(); });
  });
  ForEachModule("OnFrame", [](Module& m) { m.OnFrame(); });
  routines_->ResumeFramePhase();
  afterFrameList_->ForEach([](Component& c) {
    if (c.started_ && !c.destroyPending_) detail::Guarded(c, "OnAfterFrame", [&] { c.OnAfterFrame(); });
  });
  ForEachModule("OnAfterFrame", [](Module& m) { m.OnAfterFrame(); });
  ForEachModule("OnRender", [](Module& m) { m.OnRender(); });

  // Runs after rendering, so anything destroyed during the frame stays allocated until here.
  ProcessDestroys();
  ForEachModule("OnEndFrame", [](Module& m) { m.OnEndFrame(); });
  // Comes last but still inside the frame: handlers run by the load cannot call RunFrame or
  // LoadSceneNow.
  ProcessSceneLoad();
}

void Engine::RunFrames(int count) {
  // A quit request lets the current frame finish and prevents the next.
  for (int i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

// --- objects ----------------------------------------------------------------------------------

SceneObject& Engine::Copy(const SceneObject& original, const CopyParams& p) {
  // The parent's scene wins over p.scene; the active scene is used only when neither is given.
  Scene* scene = p.parent ? p.parent->GetScene() : (p.scene ? p.scene : ActiveScene());
  if (!scene) throw Error(fmt::format("No open scene to copy '{}' into", original.Name()));
  std::unique_ptr<SceneObject> copy = original.CloneDetached();
  Transform& t = copy->GetTransform();
  if (p.position || p.rotation) {
    // Given values are in world space. The copy has no parent yet, so its local values stand in
    // for a missing one.
    const Vector3 wp = p.position ? *p.position : t.LocalPosition();
    const Quaternion wr = p.rotation ? *p.rotation : t.LocalRotation();
    if (p.parent) {
      // World to parent space: under an unrotated, unscaled parent at (10,0,0), position (12,0,0)
      // becomes local (2,0,0).
      t.SetLocalPosition(Vector3(p.parent->WorldToLocal() * Vector4(wp, 1.0f)));
      t.SetLocalRotation(glm::inverse(p.parent->Rotation()) * wr);
    } else {
      t.SetLocalPosition(wp);
      t.SetLocalRotation(wr);
    }
  }
  // The caller can adjust the copy before it joins the scene.
  if (p.prepare) p.prepare(*copy);
  return scene->Adopt(std::move(copy), p.parent);
}

void Engine::Destroy(SceneObject& o) {
  // A second request is ignored, so an object is queued once.
  if (o.destroyPending_) return;
  detail::Lifecycle::MarkGoing(o);
  destroyObjects_.emplace_back(&o);
  // Out of the frame now: the disable handlers run and routines end here.
  if (o.activeInHierarchy_) detail::Lifecycle::Refresh(o);
}

void Engine::Destroy(Component& c) {
  // Each object needs its transform, so it can only go together with the object.
  if (dynamic_cast<Transform*>(&c))
    throw Error(fmt::format("The transform of '{}' cannot be destroyed; destroy the object", c.GetSceneObject().Path()));
  if (c.destroyPending_ || c.destroyed_) return;
  c.destroyPending_ = true;
  detail::Lifecycle::MarkGoing(c);
  destroyComponents_.emplace_back(&c);
  // Takes the component out of play now; its memory goes in ProcessDestroys.
  detail::Lifecycle::Withdraw(c);
}

void Engine::DestroyImmediate(SceneObject& o) { detail::Lifecycle::DestroyNow(o); }
void Engine::DestroyImmediate(Component& c) { detail::Lifecycle::DestroyNow(c); }

void Engine::ProcessDestroys() {
  // Destroys requested by destruction handlers are carried out in the same pass.
  for (int round = 0; round < 64 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++round) {
    // Moving the queue out lets handlers add requests during the loop; they are taken in the next
    // round. Requests left after 64 rounds stay queued for the next frame.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& c : comps)
      if (Component* p = c.Existing()) detail::Lifecycle::DestroyNow(*p);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    // An object may already be gone with its parent or through a handler; Existing then gives
    // null.
    for (auto& o : objs)
      if (SceneObject* p = o.Existing()) detail::Lifecycle::DestroyNow(*p);
  }
}

// --- scenes -----------------------------------------------------------------------------------

int Engine::BuildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

bool Engine::LoadScene(const std::string& name) {
  if (BuildIndexOf(name) < 0 && !allowOutside_ && !(extraScenes_ && extraScenes_(name))) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: it is not in the build list", name));
    return false;
  }
  pendingLoad_ = name;
  return true;
}

bool Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error(fmt::format("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                           buildList_.size()));
    return false;
  }
  pendingLoad_ = buildList_[static_cast<std::size_t>(buildIndex)];
  return true;
}

std::unique_ptr<Scene> Engine::Build(const std::string& name) {
  const int index = BuildIndexOf(name);
  if (index < 0 && !allowOutside_ && !(extraScenes_ && extraScenes_(name))) throw Error(fmt::format("Scene '{}' is not in the build list", name));
  if (builder_) {
    auto s = builder_(*this, name, index);
    if (!s) throw Error(fmt::format("Scene '{}' could not be built", name));
    return s;
  }
  return std::make_unique<Scene>(*this, name, index);
}

Scene& Engine::LoadSceneNow(const std::string& name) {
  if (inFrame_) throw Error("LoadSceneNow inside a frame; use LoadScene");
  // Building comes before closing: if it throws, the open scenes stay as they were.
  auto scene = Build(name);
  Scene& ref = *scene;
  CloseAllScenes();
  OpenScene(std::move(scene));
  return ref;
}

void Engine::ProcessSceneLoad() {
  if (!pendingLoad_) return;
  const std::string name = *pendingLoad_;
  // Cleared before building, so a failed load is not retried each frame and a request made while
  // this one opens is kept for the next frame.
  pendingLoad_.reset();
  std::unique_ptr<Scene> scene;
  try {
    scene = Build(name);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Loading scene '{}' failed: {}", name, e.what()));
    return;
  }
  CloseAllScenes();
  OpenScene(std::move(scene));
}

void Engine::OpenScene(std::unique_ptr<Scene> scene) {
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  if (!active_) active_ = s;
  // A scene starts from the same state whatever ran before it: its random numbers, the phase of
  // the physics steps against the frames, and what the modules keep between scenes (the physics
  // world starts afresh when nothing is left in it).
  Random::SeedForScene(s->Name());
  stepAccumulator_ = 0;
  ForEachModule("OnSceneOpening", [s](Module& m) { m.OnSceneOpening(*s); });
  s->Open();
  ForEachModule("OnSceneOpened", [s](Module& m) { m.OnSceneOpened(*s); });
}

Scene& Engine::CreateScene(const std::string& name) {
  // The scene opens beside the others and closes none; a name outside the build list gets index
  // -1.
  auto s = std::make_unique<Scene>(*this, name, BuildIndexOf(name));
  Scene& ref = *s;
  OpenScene(std::move(s));
  return ref;
}

void Engine::CloseScene(Scene& scene) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
  if (it == scenes_.end()) return;
  // Modules are told while the scene's objects still exist.
  ForEachModule("OnSceneClosing", [&scene](Module& m) { m.OnSceneClosing(scene); });
  scene.closing_ = true;
  std::vector<Ref<SceneObject>> roots;
  for (auto& r : scene.roots_) roots.emplace_back(r.get());
  // Roots are destroyed in reverse order, skipping those that an earlier destruction took along.
  for (auto r = roots.rbegin(); r != roots.rend(); ++r)
    if (SceneObject* o = r->Existing()) detail::Lifecycle::DestroyNow(*o);
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(std::find(scenes_.begin(), scenes_.end(), nullptr));
  // The oldest scene still open takes over as the active one.
  if (active_ == &scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
  // The scene is freed only after scenes_ and active_ have let go of it.
  owned.reset();
}

void Engine::CloseAllScenes() {
  while (!scenes_.empty()) CloseScene(*scenes_.back());
  active_ = nullptr;
}

Scene* Engine::ActiveScene() const { return active_; }

void Engine::SetActiveScene(Scene& scene) { active_ = &scene; }

std::vector<Scene*> Engine::Scenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  // The kept scene is listed last although it is not in scenes_.
  if (kept_) out.push_back(kept_.get());
  return out;
}

Scene& Engine::KeptScene() { return *kept_; }

void Engine::KeepAcrossScenes(SceneObject& root) {
  if (root.Parent()) throw Error(fmt::format("Only a root object can be kept across scenes ('{}' has a parent)", root.Path()));
  Scene* from = root.GetScene();
  // Nothing to do for an object without a scene or one that is already kept.
  if (!from || from == kept_.get()) return;
  auto owned = from->Release(root);
  // Every object in the hierarchy holds its own scene pointer, so the whole subtree is walked and
  // repointed, not just the root.
  std::vector<SceneObject*> stack{owned.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = kept_.get();
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  kept_->roots_.push_back(std::move(owned));
}

}  // namespace engine
