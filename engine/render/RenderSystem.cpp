#include "engine/render/RenderSystem.h"

#include "engine/assets/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace engine {

namespace {
// Adding a pointer twice keeps one entry, so a single Erase is enough to take it out. Both helpers
// search linearly and keep the order of registration.
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void Erase(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

// Uses the steady clock, so a change of the system's time can't produce negative periods or long
// sleeps. Only differences between two calls mean something.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_AC_BACK: return Key::Back;
    default: return Key::Unknown;
  }
}
}  // namespace

void RenderSettings::SceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const {
  const double scale = renderScale > 0 && renderScale <= 1 ? renderScale : 1.0;  // NaN fails both
  sceneWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, std::max(1, width));
  sceneHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, std::max(1, height));
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) { engine_.GetModule<Screen>(); }

// Releases the renderer while the lists, settings and events are still alive; left to member
// order, it would go after the lists declared below it.
RenderSystem::~RenderSystem() { gl_.reset(); }

RenderSystem& RenderSystem::Get() { return Engine::Current().GetModule<RenderSystem>(); }

void RenderSystem::UseNullRenderer() {
  gl_.reset();
  kind_ = RendererKind::Null;
}

void RenderSystem::UseOffscreenRenderer() {
  // The old renderer goes first and the kind falls back to Null, so if the GlRenderer constructor
  // throws, the system is left as a working null renderer.
  gl_.reset();
  kind_ = RendererKind::Null;
  Screen& s = engine_.GetModule<Screen>();
  gl_ = std::make_unique<GlRenderer>(false, WindowOptions{}, s.Width(), s.Height());
  kind_ = RendererKind::Offscreen;
}

void RenderSystem::OpenWindow(const WindowOptions& options) {
  gl_.reset();
  kind_ = RendererKind::Null;
  Screen& s = engine_.GetModule<Screen>();
  gl_ = std::make_unique<GlRenderer>(true, options, s.Width(), s.Height());
  // Stored only once the window exists; PaceFrame and MeasureFrame take their fallback frame rate
  // from it.
  window_ = options;
  kind_ = RendererKind::Window;
  int w = 0, h = 0;
  // The drawable can differ in pixels from the size asked for, as on high-density displays, so the
  // screen takes the size the renderer reports.
  gl_->DrawableSize(w, h);
  s.SetSize(w, h);
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) { pendingShots_.push_back(std::move(file)); }

void RenderSystem::Add(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::Remove(Camera* c) { Erase(cameras_, c); }
void RenderSystem::Add(MeshRenderer* r) {
  AddUnique(meshes_, r);
  // Counts calls, not real changes: adding a mesh twice also raises it. A reader comparing
  // versions may refresh needlessly but can't miss a change.
  ++meshSetVersion_;
}
void RenderSystem::Remove(MeshRenderer* r) {
  Erase(meshes_, r);
  ++meshSetVersion_;
}
void RenderSystem::Add(LineRenderer* r) { AddUnique(lines_, r); }
void RenderSystem::Remove(LineRenderer* r) { Erase(lines_, r); }
void RenderSystem::Add(DecalProjector* d) { AddUnique(decals_, d); }
void RenderSystem::Remove(DecalProjector* d) { Erase(decals_, d); }
void RenderSystem::Add(Light* l) { AddUnique(lights_, l); }
void RenderSystem::Remove(Light* l) { Erase(lights_, l); }
void RenderSystem::Add(CameraBrain* b) { AddUnique(brains_, b); }
void RenderSystem::Remove(CameraBrain* b) { Erase(brains_, b); }
void RenderSystem::Add(VirtualCamera* v) { AddUnique(virtualCameras_, v); }
void RenderSystem::Remove(VirtualCamera* v) { Erase(virtualCameras_, v); }
void RenderSystem::Add(ParticleSystem* p) { AddUnique(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { Erase(particles_, p); }
void RenderSystem::Add(Outline* o) { AddUnique(outlines_, o); }
void RenderSystem::Remove(Outline* o) { Erase(outlines_, o); }

void RenderSystem::OnInput() {
  // The frame's own work starts here; the time since the last picture went to the display (the
  // swap, the frame cap's sleep, a browser's wait for its next frame) was waiting.
  if (gl_ && (autoQuality_ || frameLog_)) MeasureFrame(Now());
  if (kind_ != RendererKind::Window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleSdlEvent(e);
}

void RenderSystem::HandleSdlEvent(const SDL_Event& e) {
  InputState& input = engine_.GetInput();
  switch (e.type) {
    case SDL_QUIT:
      engine_.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        int w = 0, h = 0;
        gl_->DrawableSize(w, h);
        engine_.GetModule<Screen>().SetSize(w, h);
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat) {
        const Key k = MapKey(e.key.keysym.sym);
        if (k != Key::Unknown) input.QueueKeyDown(k);
        if (k == screenshotKey_ && k != Key::Unknown) {
          char stamp[32];
          const std::time_t t = std::time(nullptr);
          std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
          std::filesystem::path file = screenshotDir_ / fmt::format("screenshot-{}.png", stamp);
          for (int i = 2; std::filesystem::exists(file); ++i)
            file = screenshotDir_ / fmt::format("screenshot-{}-{}.png", stamp, i);
          RequestScreenshot(file);
        }
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        input.QueueWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_KEYUP: {
      const Key k = MapKey(e.key.keysym.sym);
      if (k != Key::Unknown) input.QueueKeyUp(k);
      break;
    }
    default:
      break;
  }
  onSdlEvent.Raise(e);
}

void RenderSystem::OnAfterFrame() {
  const float dt = engine_.GetTime().deltaTime;
  // Virtual cameras go before the brains, so a brain works from this frame's poses. Both loops
  // walk a copy, because an update that adds or removes a component would invalidate iterators
  // into the live list.
  for (VirtualCamera* v : std::vector<VirtualCamera*>(virtualCameras_)) v->UpdatePose(dt);
  for (CameraBrain* b : std::vector<CameraBrain*>(brains_)) b->UpdateBrain(dt);
}

void RenderSystem::OnSceneOpened(Scene& scene) {
  // Only the opened scene's virtual cameras are updated here; those of other scenes keep their
  // pose. The brains then run with zero elapsed time.
  for (VirtualCamera* v : std::vector<VirtualCamera*>(virtualCameras_))
    if (v->GetScene() == &scene) v->UpdatePose(0, true);
  for (CameraBrain* b : std::vector<CameraBrain*>(brains_)) b->UpdateBrain(0);
}

void RenderSystem::Draw() {
  Screen& s = engine_.GetModule<Screen>();
  stats_.drawCalls = 0;
  stats_.instances = 0;
  stats_.shadowCasters = 0;
  stats_.shadowMapDrawn = false;
  stats_.triangles = 0;
  stats_.passes = {};
  gl_->StartPasses(settings_.timePasses);
  gl_->DrawScene(*this, Camera::Main(), s.Width(), s.Height(), stats_);
  QuadBatch& q = gl_->Quads();
  q.Begin(s.Width(), s.Height());
  onOverlay.Raise(q);
  q.Flush();
  stats_.drawCalls += q.DrawCalls();
  gl_->EndPass(stats_.passes.overlay);
  gl_->Resolve(s.Width(), s.Height());
  gl_->EndPass(stats_.passes.resolve);
}

std::string RenderSystem::GpuName() const { return gl_ ? gl_->Name() : std::string(); }

void RenderSystem::ServeScreenshots() {
  if (pendingShots_.empty()) return;
  Screen& s = engine_.GetModule<Screen>();
  // One read-back serves all queued files, as they show the same frame.
  const Texture pic = gl_->ReadPixels(s.Width(), s.Height());
  for (const auto& file : pendingShots_) {
    // Caught per file, so one bad path doesn't stop the others. lastShotError_ ends up describing
    // the last file of the queue, and failed files are not retried.
    try {
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
      pic.SavePng(file);
      lastShotError_.clear();
      Log::Info(fmt::format("Screenshot saved to {}", file.string()));
    } catch (const std::exception& ex) {
      lastShotError_ = ex.what();
      Log::Error(fmt::format("Screenshot not saved: {}", ex.what()));
    }
  }
  pendingShots_.clear();
}

void RenderSystem::OnRender() {
  if (!gl_) {
    for (const auto& file : pendingShots_) {
      lastShotError_ = fmt::format("Screenshot {} not taken: the null renderer draws nothing", file.string());
      Log::Error(lastShotError_);
    }
    pendingShots_.clear();
    return;
  }
  const double t0 = Now();
  try {
    Draw();
  } catch (const std::exception& ex) {
    // A frame not drawn (a framebuffer the driver cannot make, say) takes no screenshot: say why.
    for (const auto& file : pendingShots_)
      lastShotError_ = fmt::format("Screenshot {} not taken: {}", file.string(), ex.what());
    pendingShots_.clear();
    throw;
  }
  ServeScreenshots();
  gl_->EndPass(stats_.passes.readBack);
  const bool measuring = autoQuality_ || frameLog_;
  if (measuring) {
#ifndef __EMSCRIPTEN__
    // The picture finished before the display takes it, so the frame's own work (the
    // rasteriser's included) ends here and the swap's wait for the screen is not counted.
    if (kind_ == RendererKind::Window) glFinish();
#endif
    budget_.WaitStarts(Now());
  }
  gl_->Present();
  gl_->EndPass(stats_.passes.present);
  stats_.drawSeconds = Now() - t0;
  PaceFrame();
}

Texture RenderSystem::Capture() {
  if (!gl_) throw Error("Capture needs the offscreen renderer or the window; the null renderer draws nothing");
  // Draws afresh without touching the frame clocks or the screenshot queue; pending requests wait
  // for the next OnRender. The frame statistics are overwritten.
  Draw();
  Screen& s = engine_.GetModule<Screen>();
  return gl_->ReadPixels(s.Width(), s.Height());
}

void RenderSystem::PaceFrame() {
  if (kind_ != RendererKind::Window) return;
  // The application's target frame rate when it sets one, else the window's own cap.
  const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : window_.targetFrameRate;
  if (fps <= 0) return;
  const double period = 1.0 / fps;
  const double now = Now();
  // Frames are due a period after the previous one was due, so the sleep's own overshoot does
  // not add up (the rate holds at the target, not a little under it); a frame that ran late
  // starts the count again.
  double due = lastPresent_ >= 0 ? lastPresent_ + period : now;
  if (due < now - period) due = now;
  if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
  lastPresent_ = due;
}

void RenderSystem::MeasureFrame(double now) {
  if (!budget_.FrameStarts(now, stats_.drawSeconds)) return;
  const FrameBudget::Second& s = budget_.LastSecond();
  const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate()
                  : window_.targetFrameRate > 0     ? window_.targetFrameRate
                                                    : 60;
  if (frameLog_)
    Log::Info(fmt::format("Frames: {:.1f} per second, {} missed; frame work {:.1f} ms (median) of {:.1f} ms, "
                          "display and frame cap {:.1f} ms, longest frame {:.1f} ms, drawing {:.1f} ms; quality {}",
                          s.frames / s.seconds, FrameBudget::Missed(s, 1.0 / fps), s.medianBusy * 1000, 1000.0 / fps,
                          s.meanWait * 1000, s.worstFrame * 1000, s.meanDraw * 1000, settings_.qualityLevel));
  if (!autoQuality_) return;
  const int before = settings_.qualityLevel;
  const int level = budget_.Judge(1.0 / fps);
  if (level == before) return;
  settings_.SetQualityLevel(level);
  Log::Info(fmt::format("Picture quality {} -> {}: frames took {:.1f} ms of work for a {:.1f} ms budget", before, level,
                        s.medianBusy * 1000, 1000.0 / fps));
}

// Both calls go through the current engine, so the distance belongs to that engine's settings and
// isn't a global value.
float RenderPipeline::ShadowDistance() { return RenderSystem::Get().ShadowDistance(); }
void RenderPipeline::SetShadowDistance(float distance) { RenderSystem::Get().SetShadowDistance(distance); }

}  // namespace engine
