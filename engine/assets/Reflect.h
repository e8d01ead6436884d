#pragma once
// SALVO_REFLECT on its own, for headers that declare a registered class with private fields:
// the friend declaration needs only the name of the builder template, not the registry. The
// registration block itself (SALVO_COMPONENT, SALVO_ASSET, SALVO_RECORD) goes in the .cpp
// and includes engine/assets/Registry.h, since it calls the builder's members.

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

// Inside a class whose registration block must reach its private fields.
#define SALVO_REFLECT(Class) friend void SalvoDescribe(::engine::TypeBuilder<Class>& t)
