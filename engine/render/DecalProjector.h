#pragma once
// Projects a texture along its transform's forward axis onto the surfaces inside its box:
// `size` across (x and y of the transform) and `depth` along the forward axis, starting at the
// projector. Turned to look down (Euler angles (90, 0, 0)) it lays the picture on the ground
// below it; the picture's top points along the projector's up axis. Shown while enabled.

#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class DecalProjector : public Component {
  SALVO_REFLECT(DecalProjector);

 public:
  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }
  // In files: the picture's path in the content folder, loaded when the projector is enabled.
  const std::string& TexturePath() const { return texturePath_; }
  void SetTexturePath(std::string path) {
    texturePath_ = std::move(path);
    texture_.reset();
  }
  Vector2 Size() const { return size_; }
  void SetSize(const Vector2& size) { size_ = size; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // Tint multiplied with the texture; its alpha scales the picture's opacity.
  Color GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }

  // World to the projector's box: x and y in -0.5..0.5 across, z in 0..1 along the depth.
  Matrix4 WorldToProjector() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const Texture> texture_;
  std::string texturePath_;
  Vector2 size_{4.0f, 4.0f};
  float depth_ = 10.0f;
  Color color_ = Color::White();
};

}  // namespace engine
