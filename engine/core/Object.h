#pragma once
// Base of everything that lives in a scene, and the references that outlive it safely.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct LifeToken {
  bool alive = true;   // false once the object is freed
  bool going = false;  // destroyed: freed at the end of the frame, no longer reachable through a Ref
};

// An Object carries a life token that its references share: once the object is gone,
// every reference to it reads as absent instead of dangling.
class Object {
 public:
  Object();
  Object(const Object&);             // a copy is a new object with its own token and id
  Object& operator=(const Object&);  // keeps this object's identity
  virtual ~Object();

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  std::uint64_t InstanceId() const { return id_; }
  // Destroyed and waiting for the end of the frame to be freed.
  bool IsGoing() const { return token_->going; }

 protected:
  void MarkGoing() { token_->going = true; }

 private:
  std::shared_ptr<LifeToken> token_;
  std::uint64_t id_;
};

class Component;

// While a hierarchy is copied: which original became which copy. Once the whole copy exists,
// the references held in the copy's registered reference fields (lists, records and event
// list targets included) that point into the original are re-pointed at the matching copies
// (the registry installs that pass; a reference outside the registered fields is copied as it
// stands).
class CloneContext {
 public:
  using Repointer = void (*)(Component& copy, const CloneContext& ctx);

  void Map(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  static void SetRepointer(Repointer r);
  static Repointer GetRepointer();

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// A non-owning reference to an Object (scene object or component) that reads as null
// once its target has been destroyed: from the Destroy call on, although the memory stays
// until the end of the frame (Existing() still reaches it then; the engine's own clean-up
// uses that). Copying a Ref copies the pointer; see CloneContext for copied hierarchies.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? static_cast<const Object*>(p)->Token() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}
  Ref(const Ref& o) = default;
  Ref(Ref&& o) noexcept = default;
  Ref& operator=(const Ref& o) = default;
  Ref& operator=(Ref&& o) noexcept = default;
  Ref& operator=(T* p) { return *this = Ref(p); }

  T* Get() const { return token_ && token_->alive && !token_->going ? ptr_ : nullptr; }
  // The target while its memory exists, destroyed or not.
  T* Existing() const { return token_ && token_->alive ? ptr_ : nullptr; }
  // Destroyed, and not freed yet.
  bool IsGoing() const { return token_ && token_->alive && token_->going; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
