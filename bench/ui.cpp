// Interface costs per frame: a label that keeps its text (ours: rendered once, then reused)
// against the least code doing the same with SDL2_ttf (render once, compare the text each frame,
// put out one quad); how much the keeping saves (SDL2_ttf rendering every frame); and a whole
// frame's interface work (layout, draw list, a press routed) for a window of many elements.

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Setup {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::Scene* scene = &engine->CreateScene("Bench");
  engine::SceneObject* canvas = nullptr;
  engine::UiModule* ui = nullptr;
  Setup() {
    engine->UseFixedFrameTime();
    engine::Screen::Get().SetSize(540, 960);
    canvas = &scene->CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    ui = &engine::UiModule::Of(*engine);
  }
  engine::RectTransform& Element(const std::string& name, engine::Vector2 pos, engine::Vector2 size) {
    auto& o = scene->CreateObject(name, &canvas->GetTransform());
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    return r;
  }
};

void BM_LabelKeptText_Ours(benchmark::State& state) {
  Setup s;
  auto& text = s.Element("Label", {540, 960}, {800, 100}).GetSceneObject().AddComponent<engine::Text>();
  text.SetText("Reach 57 m");
  engine::UiDrawList list;
  for (auto _ : state) {
    list.Clear();
    text.SetText("Reach 57 m");  // a readout writing the same text every frame
    text.Populate(list);
    benchmark::DoNotOptimize(list.Quads().data());
  }
  state.counters["renders"] = text.RenderCount();
}
BENCHMARK(BM_LabelKeptText_Ours);

// The same work with no engine: the line rendered by SDL2_ttf when its text changes, kept
// otherwise, and one textured quad a frame for it.
void BM_LabelKeptText_RawTtfKept(benchmark::State& state) {
  TTF_Font* font = engine::FontLibrary::Get(24);
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  const SDL_Color white{255, 255, 255, 255};
  std::string text, rendered;
  SDL_Surface* picture = nullptr;
  std::vector<engine::UiQuad> quads;
  for (auto _ : state) {
    quads.clear();
    text = "Reach 57 m";
    if (!picture || text != rendered) {
      SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), white);
      if (picture) SDL_FreeSurface(picture);
      picture = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ABGR8888, 0);
      SDL_FreeSurface(line);
      rendered = text;
    }
    const float w = static_cast<float>(picture->w), h = static_cast<float>(picture->h);
    engine::UiQuad q;
    q.corners = {engine::Vector3(0, 0, 0), engine::Vector3(0, h, 0), engine::Vector3(w, h, 0), engine::Vector3(w, 0, 0)};
    quads.push_back(q);
    benchmark::DoNotOptimize(quads.data());
  }
  if (picture) SDL_FreeSurface(picture);
}
BENCHMARK(BM_LabelKeptText_RawTtfKept);

void BM_LabelKeptText_RawTtfEveryFrame(benchmark::State& state) {
  TTF_Font* font = engine::FontLibrary::Get(24);  // the label's pixel size at 540 x 960
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  const SDL_Color white{255, 255, 255, 255};
  for (auto _ : state) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, "Reach 57 m", white);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    benchmark::DoNotOptimize(rgba->pixels);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(rendered);
  }
}
BENCHMARK(BM_LabelKeptText_RawTtfEveryFrame);

// One frame's interface work with `n` buttons on the canvas and a tap every frame.
void BM_InterfaceFrame(benchmark::State& state) {
  Setup s;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& r = s.Element("Button" + std::to_string(i), {60.0f + (i % 8) * 130.0f, 100.0f + (i / 8) * 90.0f}, {120, 80});
    r.GetSceneObject().AddComponent<engine::Image>();
    r.GetSceneObject().AddComponent<engine::Button>();
  }
  engine::UiDrawList list;
  int frame = 0;
  for (auto _ : state) {
    auto& events = s.ui->Events();
    if (frame++ % 2 == 0)
      events.Press({270, 480});
    else
      events.Release({270, 480});
    s.ui->OnPointerEvents();
    list.Clear();
    s.ui->BuildDrawList(list);
    benchmark::DoNotOptimize(list.Quads().data());
  }
  state.counters["quads"] = static_cast<double>(list.Quads().size());
}
BENCHMARK(BM_InterfaceFrame)->Arg(16)->Arg(64)->Arg(256);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, "BM_InterfaceFrame");
  bench_support::RunInterleaved(reporter, {"BM_LabelKeptText_Ours", "BM_LabelKeptText_RawTtfKept"}, 5);
  benchmark::RunSpecifiedBenchmarks(&reporter, "BM_LabelKeptText_RawTtfEveryFrame");
  benchmark::Shutdown();
  reporter.PrintRatio("label kept its text: ours / raw SDL2_ttf kept", "BM_LabelKeptText_Ours",
                      "BM_LabelKeptText_RawTtfKept");
  reporter.PrintRatio("what keeping saves: raw SDL2_ttf every frame / ours", "BM_LabelKeptText_RawTtfEveryFrame",
                      "BM_LabelKeptText_Ours");
  return 0;
}
