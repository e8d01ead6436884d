/*
 * Registers the window asset's fields; the template is marked required, the id is not.
 */
#include "engine/assets/Registry.h"
#include "toolkit/ui/WindowData.h"

namespace Brassworks::UserInterfaceManager {

SALVO_ASSET(WindowData) {
  t.Field("id", &WindowData::id);
  t.Field("windowTemplate", &WindowData::windowTemplate).Required();
}

}  // namespace Brassworks::UserInterfaceManager
