#pragma once
// Reading and writing registered fields as JSON (the value formats are in docs/formats.md).
// Only the file readers and writers include this header (it pulls in nlohmann/json).

#include "engine/assets/Registry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

// A value that does not fit its field. `Field()` is the path inside the component or asset
// ("_sounds[1].Volume"); the file readers add the file and the object.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string field, const std::string& message)
      : std::runtime_error(message), field_(std::move(field)) {}
  const std::string& Field() const { return field_; }
  // Puts an outer name in front of the path.
  void Prefix(const std::string& outer);

 private:
  std::string field_;
};

// Resolves what a file names while its fields are read: objects by id or path, templates and
// assets by name. A resolver throws FieldError("", message) when nothing answers.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual SceneObject& ResolveObject(const Json& reference);
  virtual Prefab ResolvePrefab(const std::string& name);
  virtual std::shared_ptr<Asset> ResolveAsset(const std::string& name);
};

// Turns what a field points at back into the names a file uses.
class ReferenceWriter {
 public:
  virtual ~ReferenceWriter() = default;
  // Null when the object is not part of what is written.
  virtual Json WriteObject(const SceneObject& object);
};

namespace json {

void ReadValue(const ValueType& type, void* address, const Json& value, ReferenceResolver& resolver);
// Reads the members of `fields` into `root`; a member that is not a field of `type` fails.
void ReadFields(const TypeInfo& type, void* root, const Json& fields, ReferenceResolver& resolver);
// The first required reference left empty, or null.
const FieldInfo* MissingRequired(const TypeInfo& type, const void* root);

Json WriteValue(const ValueType& type, const void* address, ReferenceWriter& writer);
Json WriteFields(const TypeInfo& type, const void* root, ReferenceWriter& writer);

// What kind of JSON value this is, for messages ("a string", "an array").
std::string KindOf(const Json& value);

}  // namespace json
}  // namespace engine
