#pragma once
// A field marker for authoring tools: show the field read-only. No run-time effect.

namespace Brassworks::Utilities {

struct CustomReadOnly {};

}  // namespace Brassworks::Utilities
