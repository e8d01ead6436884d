#include "tools/author/ContactSheet.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

namespace author {

engine::Texture ContactSheet(const std::vector<engine::Texture>& pictures, const SheetLayout& layout) {
  if (pictures.empty()) throw engine::Error("a contact sheet needs at least one picture");
  if (layout.columns < 1 || layout.shrink < 1 || layout.gap < 0 || layout.cutTop < 0)
    throw engine::Error(fmt::format("a contact sheet of {} columns, shrunk {} times, gap {}: not a layout",
                                    layout.columns, layout.shrink, layout.gap));
  const int w = pictures[0].Width(), h = pictures[0].Height();
  const int tw = w / layout.shrink, th = (h - layout.cutTop) / layout.shrink;
  if (tw < 1 || th < 1) throw engine::Error(fmt::format("pictures of {} x {} shrunk {} times leave nothing", w, h, layout.shrink));
  const int count = static_cast<int>(pictures.size());
  const int columns = std::min(layout.columns, count), rows = (count + columns - 1) / columns;
  engine::Texture sheet(columns * (tw + layout.gap) + layout.gap, rows * (th + layout.gap) + layout.gap,
                        engine::Color(0.08f, 0.08f, 0.09f, 1.0f));
  const float n = static_cast<float>(layout.shrink * layout.shrink);
  for (int i = 0; i < count; ++i) {
    const engine::Texture& p = pictures[static_cast<std::size_t>(i)];
    if (p.Width() != w || p.Height() != h)
      throw engine::Error(fmt::format("picture {} is {} x {}, the first {} x {}", i + 1, p.Width(), p.Height(), w, h));
    const int x0 = layout.gap + (i % columns) * (tw + layout.gap), y0 = layout.gap + (i / columns) * (th + layout.gap);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        float r = 0, g = 0, b = 0;
        for (int dy = 0; dy < layout.shrink; ++dy)
          for (int dx = 0; dx < layout.shrink; ++dx) {
            const engine::Color c = p.GetPixel(x * layout.shrink + dx, layout.cutTop + y * layout.shrink + dy);
            r += c.r;
            g += c.g;
            b += c.b;
          }
        sheet.SetPixel(x0 + x, y0 + y, engine::Color(r / n, g / n, b / n, 1.0f));
      }
  }
  return sheet;
}

engine::Texture ContactSheet(const std::vector<std::filesystem::path>& files, const SheetLayout& layout) {
  std::vector<engine::Texture> pictures;
  for (const auto& f : files) {
    try {
      pictures.push_back(engine::Texture::LoadFile(f));
    } catch (const std::exception& e) {
      throw engine::Error(fmt::format("{}: {}", f.string(), e.what()));
    }
  }
  try {
    return ContactSheet(pictures, layout);
  } catch (const engine::Error& e) {
    throw engine::Error(fmt::format("contact sheet of {} files from {}: {}", files.size(),
                                    files.empty() ? std::string("-") : files[0].string(), e.what()));
  }
}

}  // namespace author
