#include "engine/render/LineRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

void LineRenderer::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }

void LineRenderer::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

// The clamp comes before the cast, since a negative count would turn into a huge unsigned size.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0.0f)); }

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) NoSuchPoint(index);
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::NoSuchPoint(int index) const {
  throw Error(fmt::format("LineRenderer on '{}': point {} of {} does not exist", Name(), index, PositionCount()));
}

}  // namespace engine
