/*
 * Converts points between world and screen, builds the matrices for drawing, and keeps the camera
 * listed in the RenderSystem while it is enabled. The conversions work in the camera's local
 * frame, with +z forward, and scale by the tangent of half the vertical field of view, times the
 * aspect for x. They must stay consistent with each other and with ProjectionMatrix, or picking
 * will drift from the picture.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::Main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  RenderSystem* rs = e->FindModule<RenderSystem>();
  if (!rs) return nullptr;
  for (Camera* c : rs->Cameras())
    if (c->IsMain()) return c;
  return nullptr;
}

// The limits keep the half-angle tangent finite and above zero, as the conversions divide by it.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

int Camera::PixelWidth() const { return GetEngine().GetModule<Screen>().Width(); }
int Camera::PixelHeight() const { return GetEngine().GetModule<Screen>().Height(); }
float Camera::Aspect() const { return GetEngine().GetModule<Screen>().Aspect(); }

// With a 90 degree view on a 200 x 100 screen, local (2, 0, 2) gives nx = 0.5 and lands at pixel
// (150, 50). Points behind the camera have a negative z and come out mirrored, so check z before
// using x and y.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& t = GetTransform();
  const Vector3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  const double tanHalf = std::tan(double(fieldOfView_) * 0.5 * double(Deg2Rad));
  const double aspect = Aspect();
  const double z = local.z;
  const double nx = local.x / (z * tanHalf * aspect);
  const double ny = local.y / (z * tanHalf);
  return {static_cast<float>((nx + 1.0) * 0.5 * PixelWidth()), static_cast<float>((ny + 1.0) * 0.5 * PixelHeight()),
          static_cast<float>(z)};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Transform& t = GetTransform();
  const double tanHalf = std::tan(double(fieldOfView_) * 0.5 * double(Deg2Rad));
  const double nx = 2.0 * screen.x / PixelWidth() - 1.0;
  const double ny = 2.0 * screen.y / PixelHeight() - 1.0;
  const double z = screen.z;
  const Vector3 local(static_cast<float>(nx * tanHalf * Aspect() * z), static_cast<float>(ny * tanHalf * z),
                      static_cast<float>(z));
  return t.Position() + t.Rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const Transform& t = GetTransform();
  const double tanHalf = std::tan(double(fieldOfView_) * 0.5 * double(Deg2Rad));
  const double nx = 2.0 * screen.x / PixelWidth() - 1.0;
  const double ny = 2.0 * screen.y / PixelHeight() - 1.0;
  const Vector3 dirLocal(static_cast<float>(nx * tanHalf * Aspect()), static_cast<float>(ny * tanHalf), 1.0f);
  // dirLocal has z = 1, so scaling it by the near distance lands exactly on the near plane.
  // screen.z is not used.
  const Vector3 origin = t.Position() + t.Rotation() * (dirLocal * nearClipPlane_);
  return Ray(origin, t.Rotation() * dirLocal);
}

Matrix4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Built with unit scale, so the object's own scale does not distort the view.
  const Matrix4 world = math::TRS(t.Position(), t.Rotation(), Vector3(1.0f));
  return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
  return glm::perspective(fieldOfView_ * Deg2Rad, Aspect(), nearClipPlane_, farClipPlane_);
}

void Camera::OnEnable() { GetEngine().GetModule<RenderSystem>().Add(this); }
void Camera::OnDisable() { GetEngine().GetModule<RenderSystem>().Remove(this); }

}  // namespace engine
