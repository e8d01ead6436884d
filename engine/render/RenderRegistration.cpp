// The render components as scene files see them: class names and editor-set fields.
#include "engine/assets/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Effect.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

// Each entry ties a name to a member directly, so no setter stands between them and nothing here
// checks a range. The names are what scene files use: renaming a member is harmless, renaming the
// quoted text is not.
SALVO_COMPONENT(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView_);
  t.Field("nearClipPlane", &Camera::nearClipPlane_);
  t.Field("farClipPlane", &Camera::farClipPlane_);
  t.Field("isMain", &Camera::isMain_);
}

SALVO_COMPONENT(MeshRenderer) {
  // A name, not a mesh: MeshRenderer::OnEnable turns it into one of the built-in meshes.
  t.Field("mesh", &MeshRenderer::meshName_);
  t.Field("color", &MeshRenderer::color_);
  t.Field("flatShading", &MeshRenderer::flatShading_);
  t.Field("castShadows", &MeshRenderer::castShadows_);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows_);
  t.Field("unlit", &MeshRenderer::unlit_);
  t.Field("isStatic", &MeshRenderer::isStatic_);
}

// Direction is not a field; the light is aimed by turning its object.
SALVO_COMPONENT(Light) {
  t.Field("color", &Light::color_);
  t.Field("intensity", &Light::intensity_);
  t.Field("shadows", &Light::shadows_);
  t.Field("shadowStrength", &Light::shadowStrength_);
}

SALVO_COMPONENT(LineRenderer) {
  // The list's length is the number of points, so no separate count is stored.
  t.Field("positions", &LineRenderer::positions_);
  t.Field("width", &LineRenderer::width_);
  t.Field("color", &LineRenderer::color_);
}

SALVO_COMPONENT(DecalProjector) {
  // Holds the picture's path, which DecalProjector::OnEnable loads unless a texture is already
  // set.
  t.Field("texture", &DecalProjector::texturePath_);
  t.Field("size", &DecalProjector::size_);
  t.Field("depth", &DecalProjector::depth_);
  t.Field("color", &DecalProjector::color_);
}

// Names belong to their own component: fieldOfView here and under Camera are separate values.
SALVO_COMPONENT(VirtualCamera) {
  t.Field("priority", &VirtualCamera::priority_);
  t.Field("follow", &VirtualCamera::follow_);
  t.Field("lookAt", &VirtualCamera::lookAt_);
  t.Field("followOffset", &VirtualCamera::followOffset_);
  t.Field("followInTargetSpace", &VirtualCamera::followInTargetSpace_);
  t.Field("followDamping", &VirtualCamera::followDamping_);
  t.Field("lookAtOffset", &VirtualCamera::lookAtOffset_);
  t.Field("lookAtDamping", &VirtualCamera::lookAtDamping_);
  t.Field("fieldOfView", &VirtualCamera::fieldOfView_);
}

SALVO_COMPONENT(CameraBrain) { t.Field("blendTime", &CameraBrain::blendTime_); }

// The scale and colour settings come as start and end pairs, alongside one duration.
SALVO_COMPONENT(Effect) {
  t.Field("duration", &Effect::duration_);
  t.Field("startScale", &Effect::startScale_);
  t.Field("endScale", &Effect::endScale_);
  t.Field("startColor", &Effect::startColor_);
  t.Field("endColor", &Effect::endColor_);
}

// These values reach the renderer through RenderEnvironment::Apply, so a new setting needs an
// entry here and a copy there.
SALVO_COMPONENT(RenderEnvironment) {
  t.Field("skyColor", &RenderEnvironment::skyColor);
  t.Field("ambient", &RenderEnvironment::ambient);
  t.Field("groundAmbient", &RenderEnvironment::groundAmbient);
  t.Field("fogEnabled", &RenderEnvironment::fogEnabled);
  t.Field("fogMatchesSky", &RenderEnvironment::fogMatchesSky);
  t.Field("fogColor", &RenderEnvironment::fogColor);
  t.Field("fogStart", &RenderEnvironment::fogStart);
  t.Field("fogEnd", &RenderEnvironment::fogEnd);
  t.Field("shadowDistance", &RenderEnvironment::shadowDistance);
}

}  // namespace engine
