#pragma once
// Configuration assets: data objects kept in content/assets/NAME.json, one per file, shared by
// every scene that names them. A type of asset derives from engine::Asset and registers its
// fields with SALVO_ASSET (see engine/assets/Registry.h).

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Asset {
 public:
  Asset() = default;
  Asset(const Asset&) = default;
  Asset& operator=(const Asset&) = default;
  virtual ~Asset() = default;

  // The name it is found by (its file name without ".json").
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Called once a file has set the fields, to check values that the field types alone cannot
  // (names that must match, lengths, ranges). Throw engine::FieldError(field, reason).
  virtual void OnLoaded() {}

 private:
  std::string name_;
};

// A field that names a configuration asset of type T. Empty when no asset is set.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::nullptr_t) {}
  AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {}

  T* Get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }
  const std::shared_ptr<T>& Shared() const { return asset_; }
  // Name of the asset, empty when none.
  std::string Name() const { return asset_ ? asset_->Name() : std::string(); }
  void Reset() { asset_.reset(); }

 private:
  std::shared_ptr<T> asset_;
};

}  // namespace engine
