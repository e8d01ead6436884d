#pragma once
// The render system: the engine module that owns the renderer and draws every frame.
//
// Renderers: the null renderer (default: nothing is drawn, the frame loop costs nothing),
// the offscreen renderer (a GL ES 3 context with no display; pictures for tests and
// screenshots) and the window (an SDL2 window with a GL ES 3 context). Both GL renderers
// draw the same picture.
//
// A frame's drawing, in the render phase: shadow map of the directional light, the scene seen
// by the main camera (meshes instanced, lines, decals, fog), then onOverlay for the interface,
// then pending screenshots and captures are read back, then the window is presented.

#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Module.h"
#include "engine/math/Math.h"
#include "engine/render/FrameBudget.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Engine;
class Camera;
class MeshRenderer;
class LineRenderer;
class DecalProjector;
class Light;
class CameraBrain;
class VirtualCamera;
class QuadBatch;
class GlRenderer;
class ParticleSystem;
class Outline;

struct FogSettings {
  bool enabled = false;
  // The fog takes the sky's colour, so far things melt into the sky; off: `color`.
  bool matchSky = true;
  Color color{0.7f, 0.78f, 0.88f, 1.0f};
  float start = 80.0f;   // distance from the camera where fog begins
  float end = 400.0f;    // distance where it covers everything
};

struct RenderSettings {
  Color skyColor{0.53f, 0.70f, 0.90f, 1.0f};  // the clear colour behind everything
  Color ambient{0.38f, 0.40f, 0.46f, 1.0f};   // light that reaches every surface (from the sky above)
  // Ambient light from below (bounced off the ground): surfaces facing down get this one, facing
  // up `ambient`, the rest a blend (with `hemisphereAmbient`).
  Color groundAmbient{0.36f, 0.33f, 0.28f, 1.0f};
  FogSettings fog;
  // How far from the camera shadows are drawn; 0 or less draws none.
  float shadowDistance = 60.0f;
  int shadowMapSize = 1024;
  // Repeated meshes in one draw call each; off draws every mesh on its own (for comparison).
  bool instancing = true;
  // Round meshes drawn with their coarser versions where they are small on screen (Mesh::Coarser);
  // off always draws the finest (for comparison).
  bool detailLevels = true;
  // Opaque renderers that have not moved since they were first drawn (a building standing whole)
  // merged into one mesh per look and square of the ground, as static ones are; one that moves
  // leaves its merge for good. Off merges only static ones (for comparison).
  bool mergeStill = true;
  // The finish of the picture (all on by default; SetQuality(false) turns them off together):
  int msaaSamples = 4;           // samples per pixel (1: none), resolved before screenshots
  // Without multisampling: a pass over the finished scene that blends across the edges it finds
  // by contrast (far cheaper on the software rasteriser than multisampling, a little softer).
  bool smoothEdges = true;
  bool softShadows = true;       // shadow edges filtered over several texels
  float shadowSoftness = 1.5f;   // the filter's reach in shadow-map texels
  bool hemisphereAmbient = true; // sky and ground ambient instead of one colour
  bool linearLighting = true;    // lighting in linear light, sRGB written out (gamma-correct)
  float exposure = 1.3f;         // lit surfaces' brightness in linear light (keeps a sunny look)
  // Finish every pass before the next starts and keep its time in FrameStats::passes. The passes
  // then no longer overlap the processor's own work, so a frame takes longer: for measuring only.
  bool timePasses = false;
  // The scene's share of the screen's pixels per side, 0 < renderScale <= 1: below 1 the scene
  // is drawn smaller and stretched (filtered) onto the screen, and the interface is drawn on top
  // at the screen's own size, so its text stays sharp while the scene costs fewer pixels.
  float renderScale = 1.0f;
  // The scene's pixels for a screen of width x height at renderScale (at least 1 x 1, never
  // more than the screen; a scale that is not a number in (0, 1] is taken as 1).
  void SceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const;
  Color FogColor() const { return fog.matchSky ? skyColor : fog.color; }
  void SetQuality(bool on) { SetQualityLevel(on ? kFullQuality : 0); }
  // Levels of finish, from the plain picture (0) to the full one (kFullQuality), for machines
  // that cannot draw the full one in time:
  //   3  4x multisampling, soft shadows, sky and ground ambient, linear lighting
  //   2  edges smoothed by a pass instead of multisampling, the rest as 3
  //   1  as 2 with hard shadows (one filtered compare)
  //   0  none of them (stepped edges, hard shadows, one ambient colour)
  static constexpr int kFullQuality = 3;
  int qualityLevel = kFullQuality;  // the level last set (the finish may be changed one by one after)
  void SetQualityLevel(int level) {
    qualityLevel = level < 0 ? 0 : level > kFullQuality ? kFullQuality : level;
    msaaSamples = qualityLevel >= 3 ? 4 : 1;
    smoothEdges = qualityLevel >= 1;
    softShadows = qualityLevel >= 2;
    hemisphereAmbient = linearLighting = qualityLevel >= 1;
  }
};

enum class RendererKind { Null, Offscreen, Window };

struct WindowOptions {
  std::string title = "Salvo";
  bool vsync = true;
  // Frames per second at most when the application sets no target frame rate; 0 for no cap.
  int targetFrameRate = 60;
  bool resizable = true;
};

class RenderSystem : public Module {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;
  // The current engine's render system.
  static RenderSystem& Get();

  RendererKind Kind() const { return kind_; }
  bool HasGpu() const { return kind_ != RendererKind::Null; }
  void UseNullRenderer();
  // Throws engine::Error when no GL ES 3 context can be made.
  void UseOffscreenRenderer();
  // Opens the window (its size is the screen's); throws engine::Error when it cannot.
  void OpenWindow(const WindowOptions& options = {});

  RenderSettings& Settings() { return settings_; }
  const RenderSettings& Settings() const { return settings_; }
  float ShadowDistance() const { return settings_.shadowDistance; }
  void SetShadowDistance(float d) { settings_.shadowDistance = d; }

  // Screenshots: the next drawn frame is written to `file` as PNG. Errors are logged and kept
  // in LastScreenshotError(), a frame that could not be drawn's too.
  void RequestScreenshot(std::filesystem::path file);
  // Draws the scene as it stands now and returns the picture (GL renderers only; throws
  // engine::Error with the null renderer). Does not present.
  Texture Capture();
  // Where the screenshot key (F12 in the window) saves its pictures.
  void SetScreenshotDirectory(std::filesystem::path dir) { screenshotDir_ = std::move(dir); }
  const std::filesystem::path& ScreenshotDirectory() const { return screenshotDir_; }
  // Why the last screenshot was not saved; empty when it was.
  const std::string& LastScreenshotError() const { return lastShotError_; }
  Key ScreenshotKey() const { return screenshotKey_; }
  void SetScreenshotKey(Key k) { screenshotKey_ = k; }

  // Raised by GL renderers after the 3D pass, before read-back and presenting: draw the
  // interface here (the quad batch covers the screen in pixels, from the bottom-left).
  Event<QuadBatch&> onOverlay;
  // Raised for every SDL event the window's pump reads, in the input phase.
  Event<const SDL_Event&> onSdlEvent;

  struct FrameStats {
    int drawCalls = 0;
    int instances = 0;  // meshes drawn in the main pass (those in view)
    int shadowCasters = 0;  // meshes in the shadow map (those that can shade the view)
    // The shadow map was drawn this frame: it is kept from frame to frame while its casters,
    // the light and the part of the view it covers stay as they were.
    bool shadowMapDrawn = false;
    int batchBuilds = 0;  // times the batches were built since the renderer started
    int triangles = 0;  // triangles sent to the driver for meshes in all passes (shadow map, scene, outlines)
    double drawSeconds = 0;  // time spent in the last OnRender
    int sceneWidth = 0, sceneHeight = 0;  // the pixels the scene was drawn at (RenderSettings::renderScale)
    // Seconds per pass, with Settings().timePasses (else all 0): its time on the clock, the
    // main thread's processor time in it (the driver's vertex work and set-up run there) and
    // the processor time of all threads (the rasteriser's too). `prepare` is the work before
    // any drawing (batches refreshed, culled, instance buffers filled).
    struct PassTime {
      double wall = 0, main = 0, work = 0;
    };
    struct Passes {
      PassTime prepare, shadow, opaque, decals, lines, seeThrough, outlines, resolve, particles, upscale, overlay,
          readBack, present;
    } passes;
  };
  const FrameStats& LastFrameStats() const { return stats_; }
  // The GL driver's renderer and version strings ("" with the null renderer).
  std::string GpuName() const;

  // Quality by measured frame time (FrameBudget): the window steps the quality level down when
  // frames are missed by their own work (the display's wait and the frame cap not counted) and
  // up again when there is room. Off by default (tests and screenshots keep the level they set).
  void SetAutoQuality(bool on) { autoQuality_ = on; }
  bool AutoQuality() const { return autoQuality_; }
  // Logs the frame rate, the frame times and the quality level once a second.
  void SetFrameLog(bool on) { frameLog_ = on; }

  // Drawable components, while enabled and active.
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(LineRenderer* r);
  void Remove(LineRenderer* r);
  void Add(DecalProjector* d);
  void Remove(DecalProjector* d);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(CameraBrain* b);
  void Remove(CameraBrain* b);
  void Add(VirtualCamera* v);
  void Remove(VirtualCamera* v);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(Outline* o);
  void Remove(Outline* o);
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& MeshRenderers() const { return meshes_; }
  // Incremented whenever a mesh renderer joins or leaves the drawn set.
  std::uint64_t MeshSetVersion() const { return meshSetVersion_; }
  const std::vector<LineRenderer*>& Lines() const { return lines_; }
  const std::vector<DecalProjector*>& Decals() const { return decals_; }
  const std::vector<Light*>& Lights() const { return lights_; }
  const std::vector<VirtualCamera*>& VirtualCameras() const { return virtualCameras_; }
  const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }
  const std::vector<Outline*>& Outlines() const { return outlines_; }

  void OnInput() override;
  void OnAfterFrame() override;
  void OnRender() override;
  // A scene that opens starts with its virtual cameras at their targets and the main camera at
  // the live one, so the first frame's handlers already see the right view.
  void OnSceneOpened(Scene& scene) override;

 private:
  void Draw();
  void PaceFrame();
  void HandleSdlEvent(const SDL_Event& e);
  void ServeScreenshots();

  Engine& engine_;
  RendererKind kind_ = RendererKind::Null;
  RenderSettings settings_;
  std::unique_ptr<GlRenderer> gl_;
  WindowOptions window_;
  double lastPresent_ = -1;
  // Closes the last frame in the budget at `now`, the start of this frame's own work (its input phase).
  void MeasureFrame(double now);
  bool autoQuality_ = false, frameLog_ = false;
  FrameBudget budget_{RenderSettings::kFullQuality};

  std::vector<std::filesystem::path> pendingShots_;
  std::filesystem::path screenshotDir_ = ".";
  std::string lastShotError_;
  Key screenshotKey_ = Key::F12;
  FrameStats stats_;

  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::uint64_t meshSetVersion_ = 1;
  std::vector<LineRenderer*> lines_;
  std::vector<DecalProjector*> decals_;
  std::vector<Light*> lights_;
  std::vector<CameraBrain*> brains_;
  std::vector<VirtualCamera*> virtualCameras_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Outline*> outlines_;
};

// The render pipeline's settings as the game sees them.
class RenderPipeline {
 public:
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
};

}  // namespace engine
