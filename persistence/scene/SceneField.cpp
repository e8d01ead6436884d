/*
 * Registers the scene name with the engine's reflection under its serialized name.
 */
#include "persistence/scene/SceneField.h"

#include "engine/assets/Registry.h"

namespace Plinth::SceneFieldProperty {

SALVO_RECORD(SceneField) { t.Field("m_SceneName", &SceneField::m_SceneName); }

}  // namespace Plinth::SceneFieldProperty
