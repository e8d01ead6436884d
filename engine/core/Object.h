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

// While a hierarchy is copied, the references copied into it are collected so that those
// pointing into the original can be re-pointed at the matching parts of the copy.
class CloneContext {
 public:
  using FixFn = void (*)(void* ref, const CloneContext& ctx);

  static CloneContext* Active();
  void Map(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  void Track(void* ref, FixFn fix) { refs_.push_back({ref, fix}); }
  // Re-points every collected reference; call once the whole copy exists.
  void Resolve();

  // Makes this context the active one for the current scope.
  class Scope {
   public:
    explicit Scope(CloneContext& ctx);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CloneContext* previous_;
  };

 private:
  std::unordered_map<const Object*, Object*> map_;
  struct Tracked {
    void* ref;
    FixFn fix;
  };
  std::vector<Tracked> refs_;
};

// A non-owning reference to an Object (scene object or component) that reads as null
// once its target has been destroyed: from the Destroy call on, although the memory stays
// until the end of the frame (Existing() still reaches it then; the engine's own clean-up
// uses that). Copies made while a hierarchy is being copied are
// re-pointed into the copy when their target was part of the copied hierarchy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? static_cast<const Object*>(p)->Token() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}
  Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) { TrackIfCloning(); }
  Ref(Ref&& o) noexcept = default;
  Ref& operator=(const Ref& o) {
    ptr_ = o.ptr_;
    token_ = o.token_;
    TrackIfCloning();
    return *this;
  }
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
  void TrackIfCloning() {
    if (CloneContext* ctx = CloneContext::Active()) ctx->Track(this, &Fix);
  }
  static void Fix(void* self, const CloneContext& ctx) {
    auto* ref = static_cast<Ref*>(self);
    T* target = ref->Existing();
    if (!target) return;
    if (Object* copy = ctx.Find(static_cast<const Object*>(target))) *ref = Ref(static_cast<T*>(copy));
  }

  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
