/*
 * Text becomes pixels here through SDL_ttf: a size is turned into a font handle, a string is
 * measured line by line, and the lines are drawn into one RGBA buffer handed to a texture.
 * Measuring and rendering both go through the same font lookup and the same line splitter, so the
 * buffer size and the drawn lines agree. The handles live in one process-wide store, which starts
 * the library on the first lookup and closes everything at exit. Nothing here takes a lock.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <fmt/format.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace engine {

namespace {

struct Fonts {
  bool initFailed = false;
  bool loggedMissing = false;
  // Owns the handles. A size that failed to open is kept as null, so later lookups return at once
  // without trying the file again.
  std::map<int, TTF_Font*> bySize;
  ~Fonts() {
    // Fonts must be closed before TTF_Quit, which ends the library they belong to.
    for (auto& [size, f] : bySize)
      if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
  }
};

Fonts& Library() {
  static Fonts fonts;
  return fonts;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    // A trailing newline counts: "a\n" gives "a" and "", and an empty text gives one empty line.
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

TTF_Font* FontLibrary::Get(int pixelSize) {
  Fonts& lib = Library();
  // Clamped before the lookup, so sizes 0 and -5 share the entry for 1.
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto it = lib.bySize.find(pixelSize);
  if (it != lib.bySize.end()) return it->second;
  if (!TTF_WasInit() && !lib.initFailed && TTF_Init() != 0) {
    lib.initFailed = true;
    Log::Error(fmt::format("Text: cannot start the font library: {}", TTF_GetError()));
  }
  TTF_Font* font = lib.initFailed ? nullptr : TTF_OpenFont(kDefaultFontPath, pixelSize);
  if (!font && !lib.loggedMissing) {
    lib.loggedMissing = true;
    Log::Error(fmt::format("Text: cannot open the font {}: {}", kDefaultFontPath, TTF_GetError()));
  }
  lib.bySize[pixelSize] = font;
  return font;
}

Vector2 FontLibrary::Measure(const std::string& text, int pixelSize) {
  TTF_Font* font = Get(pixelSize);
  if (!font || text.empty()) return Vector2(0.0f);
  const auto lines = SplitLines(text);
  int widest = 0;
  for (const auto& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  // The last line adds its full height, the ones before it only the line skip: height 19, skip 20
  // and 3 lines give 19 + 2 * 20 = 59.
  const int height = TTF_FontHeight(font) + (static_cast<int>(lines.size()) - 1) * TTF_FontLineSkip(font);
  return {static_cast<float>(widest), static_cast<float>(height)};
}

bool FontLibrary::Render(const std::string& text, int pixelSize, float alignX, Texture& picture) {
  TTF_Font* font = Get(pixelSize);
  if (!font || text.empty()) {
    picture.SetPixels(1, 1, std::vector<std::uint8_t>(4, 0));
    return font != nullptr;
  }
  struct {
    int width, height;
    std::vector<std::uint8_t> rgba;
  } out;
  const auto lines = SplitLines(text);
  const Vector2 size = Measure(text, pixelSize);
  out.width = std::max(1, static_cast<int>(size.x));
  out.height = std::max(1, static_cast<int>(size.y));
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  const SDL_Color white{255, 255, 255, 255};
  const int skip = TTF_FontLineSkip(font);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
    if (!rendered) continue;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);  // R,G,B,A bytes
    SDL_FreeSurface(rendered);
    if (!s) continue;
    // The free width is shared out by alignX: a 60 pixel line in a 100 pixel picture at 0.5 starts
    // at 20.
    const int x0 = static_cast<int>((out.width - s->w) * alignX);
    const int y0 = static_cast<int>(i) * skip;
    SDL_LockSurface(s);
    // Rows are copied one at a time because the surface's pitch may exceed its width in bytes;
    // rows below the picture are cut off.
    for (int y = 0; y < s->h && y0 + y < out.height; ++y) {
      const auto* src = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
      const int w = std::min(s->w, out.width - x0);
      if (w <= 0 || x0 < 0) continue;
      std::memcpy(&out.rgba[(static_cast<std::size_t>(y0 + y) * out.width + x0) * 4], src,
                  static_cast<std::size_t>(w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  picture.SetPixels(out.width, out.height, std::move(out.rgba));
  return true;
}

}  // namespace engine
