#pragma once
// The type registry: every component type, configuration asset type and plain record type
// that files may name, under its class name, with its editor-set fields and the operations
// that event lists may call. Scene, prefab and asset files, template copies and authoring
// tools all go through the same field lists.
//
// Registering a type — one block next to the class, in its .cpp, in the namespace of the class:
//
//   // Cannon.h (includes engine/assets/Reflect.h, not this header)
//   class Cannon : public engine::Component {
//     SALVO_REFLECT(Cannon);   // lets the registration block reach private fields
//     float _reloadDelay = 1.0f;
//     engine::Ref<engine::Transform> _shootPoint;
//     engine::Prefab _shellTemplate;
//    public:
//     void Shoot();
//   };
//
//   // Cannon.cpp (includes this header)
//   SALVO_COMPONENT(Cannon) {
//     t.Field("_reloadDelay", &Cannon::_reloadDelay);
//     t.Field("_shootPoint", &Cannon::_shootPoint).Required();
//     t.Field("_shellTemplate", &Cannon::_shellTemplate).Required();
//     t.Operation("Shoot", &Cannon::Shoot);
//   }
//
// The registered name is the class name without its namespaces ("WindowsController"); give
// another with SALVO_COMPONENT_NAMED(Type, "Name"). A subclass lists its base with
// t.Base<AbstractButton>() and inherits the base's fields and operations (the base registers
// itself the same way; an abstract base gets no factory). SALVO_ASSET registers a type derived
// from engine::Asset, SALVO_RECORD a plain struct used as a field value (a list of them, say).
//
// Field value types: bool; integers; enums (stored as integers); float, double; std::string;
// Vector2/3/4; Quaternion (written as Euler degrees); Color; std::vector of any field type;
// Ref<SceneObject>, Ref<Transform>, Ref<T> for a component class T; Prefab; AssetRef<T>;
// registered records; EventList<...>. Operations take nothing or one number (float, double,
// int), bool or string.
//
// This header stays light (no JSON); the file formats are read and written in .cpp files.

#include "engine/assets/Asset.h"
#include "engine/assets/EventList.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/EnumRange.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class TypeInfo;
class RegistryCompleter;
namespace detail {
struct TypeInfoAccess;
}

enum class TypeKind { Component, Asset, Record };

enum class ValueKind {
  Bool, Int, Enum, Float, Double, String,
  Vector2, Vector3, Vector4, Quaternion, Color,
  List, ObjectRef, TransformRef, ComponentRef, Prefab, AssetRef, Record, EventList,
};

// What the registry knows about the C++ type of a field value.
struct ValueType {
  ValueKind kind = ValueKind::Bool;
  const std::type_info* cpp = nullptr;
  // Int and Enum.
  long long (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, long long) = nullptr;
  long long minInt = 0, maxInt = 0;  // the values the C++ type holds
  // List.
  const ValueType* element = nullptr;
  std::size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;
  // ObjectRef, TransformRef, ComponentRef (target: the referenced class), AssetRef (the asset
  // class), Record (the record type). setRef/setAsset refuse an object of another class.
  const std::type_info* target = nullptr;
  bool (*accepts)(Object*) = nullptr;
  bool (*setRef)(void*, Object*) = nullptr;
  Object* (*getRef)(const void*) = nullptr;
  bool (*setAsset)(void*, std::shared_ptr<Asset>) = nullptr;
  std::shared_ptr<Asset> (*getAsset)(const void*) = nullptr;
  // EventList.
  EventListBase* (*eventList)(void*) = nullptr;

  // How messages name it: "float", "list of Vector3", "reference to Cannon".
  std::string Describe() const;
};

template <class V>
const ValueType& ValueTypeOf();

// The kind of argument an operation takes.
enum class ArgumentKind { None, Number, Bool, String };

class FieldInfo {
 public:
  const std::string& Name() const { return name_; }
  const ValueType& Type() const { return *type_; }
  // A reference that a file must set.
  bool IsRequired() const { return required_; }
  // An integer field that a file may set only to minInt()..maxInt().
  bool HasRange() const { return hasRange_; }
  long long MinInt() const { return minInt_; }
  long long MaxInt() const { return maxInt_; }
  // A list of references in which a file may leave no entry empty (null).
  bool EntriesRequired() const { return entriesRequired_; }
  // Address of the field in `root`: the Component* of a component, the Asset* of an asset,
  // the record itself for a record.
  void* Address(void* root) const { return access_(root); }
  const void* Address(const void* root) const { return access_(const_cast<void*>(root)); }
  // Address in a component or an asset (whose registered type has this field).
  void* Address(Component& c) const { return access_(static_cast<void*>(&c)); }
  void* Address(Asset& a) const { return access_(static_cast<void*>(&a)); }
  // Typed access; null when the field is not of type V.
  template <class V>
  V* Get(Component& c) const {
    return *type_->cpp == typeid(V) ? static_cast<V*>(Address(c)) : nullptr;
  }
  template <class V>
  V* Get(Asset& a) const {
    return *type_->cpp == typeid(V) ? static_cast<V*>(Address(a)) : nullptr;
  }

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  const ValueType* type_ = nullptr;
  bool required_ = false;
  bool hasRange_ = false;
  long long minInt_ = 0, maxInt_ = 0;
  bool entriesRequired_ = false;
  std::function<void*(void*)> access_;
};

class OperationInfo {
 public:
  const std::string& Name() const { return name_; }
  ArgumentKind Argument() const { return argument_; }
  // Calls it on `root` (a Component* or Asset*); the argument must match Argument().
  void Call(void* root, const CallArgument& arg) const { call_(root, arg); }
  static OperationInfo Make(std::string name, ArgumentKind argument,
                            std::function<void(void*, const CallArgument&)> call) {
    OperationInfo op;
    op.name_ = std::move(name);
    op.argument_ = argument;
    op.call_ = std::move(call);
    return op;
  }

 private:
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  ArgumentKind argument_ = ArgumentKind::None;
  std::function<void(void*, const CallArgument&)> call_;
};

class TypeInfo {
 public:
  const std::string& Name() const { return name_; }
  TypeKind Kind() const { return kind_; }
  const std::type_info& CppType() const { return *cpp_; }
  const TypeInfo* Base() const { return base_; }
  bool IsA(const TypeInfo& other) const;
  // Fields and operations, the base's first.
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;
  const std::vector<OperationInfo>& Operations() const { return operations_; }
  const OperationInfo* FindOperation(std::string_view name) const;

  bool CanCreate() const { return createComponent_ || createAsset_ || createRecord_; }
  // A new component with its type hooks set (clone, per-frame mask, type name); null for an
  // abstract type or one of another kind.
  std::unique_ptr<Component> CreateComponent() const;
  std::shared_ptr<Asset> CreateAsset() const;
  // A component of this type (or a subclass) as a pointer to this type's class, as void*.
  void* CastFromComponent(Component* c) const { return fromComponent_ ? fromComponent_(c) : nullptr; }

 private:
  friend class Registry;
  template <class T>
  friend class TypeBuilder;
  friend struct detail::TypeInfoAccess;
  friend class RegistryCompleter;
  std::string name_;
  TypeKind kind_ = TypeKind::Component;
  const std::type_info* cpp_ = nullptr;
  const TypeInfo* base_ = nullptr;
  const std::type_info* baseCpp_ = nullptr;
  std::vector<FieldInfo> ownFields_, fields_;
  std::vector<OperationInfo> ownOperations_, operations_;
  std::unique_ptr<Component> (*createComponent_)() = nullptr;
  std::shared_ptr<Asset> (*createAsset_)() = nullptr;
  void* (*fromComponent_)(Component*) = nullptr;
  bool createRecord_ = false;
  std::function<void(TypeInfo&)> describe_;
  int state_ = 0;  // 0 registered, 1 being completed, 2 complete
};

class Registry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const std::type_info& type);
  template <class T>
  static const TypeInfo* Find() {
    return Find(typeid(T));
  }
  // The registered type of a component (its dynamic type); null when it is not registered.
  static const TypeInfo* Of(const Component& c) { return Find(typeid(c)); }
  static const TypeInfo* Of(const Asset& a) { return Find(typeid(a)); }
  static std::vector<const TypeInfo*> All();

  // Used by the registration macros.
  static void Add(std::unique_ptr<TypeInfo> type);
};

namespace detail {

template <class T>
using RootOf = std::conditional_t<std::is_base_of_v<Component, T>, Component,
                                  std::conditional_t<std::is_base_of_v<Asset, T>, Asset, T>>;

inline std::string ShortName(std::string_view qualified) {
  const auto pos = qualified.rfind("::");
  std::string_view s = pos == std::string_view::npos ? qualified : qualified.substr(pos + 2);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

template <class P>
constexpr ArgumentKind ArgumentKindOf() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>) return ArgumentKind::Bool;
  else if constexpr (std::is_arithmetic_v<D>) return ArgumentKind::Number;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return ArgumentKind::String;
  else static_assert(sizeof(D) == 0, "an operation takes nothing or one number, bool or string");
}

template <class P>
std::remove_cvref_t<P> ArgumentValue(const CallArgument& a) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>) {
    return std::holds_alternative<bool>(a) ? std::get<bool>(a) : false;
  } else if constexpr (std::is_integral_v<D>) {
    return std::holds_alternative<double>(a) ? static_cast<D>(std::llround(std::get<double>(a))) : D{};
  } else if constexpr (std::is_arithmetic_v<D>) {
    return std::holds_alternative<double>(a) ? static_cast<D>(std::get<double>(a)) : D{};
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    static const std::string empty;
    return std::holds_alternative<std::string>(a) ? std::string_view(std::get<std::string>(a)) : empty;
  } else {
    return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string();
  }
}

}  // namespace detail

// What a registration block receives as `t`.
template <class T>
class TypeBuilder {
  using Root = detail::RootOf<T>;

 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  class FieldOptions {
   public:
    explicit FieldOptions(TypeInfo& info, std::size_t index) : info_(info), index_(index) {}
    // A reference (object, transform, component, template or asset) that a file must set.
    FieldOptions& Required() {
      info_.ownFields_[index_].required_ = true;
      return *this;
    }
    // An integer field that selects one of a few things (an axis, say): files may give only
    // lo..hi. Enums declare their values once with SALVO_ENUM_RANGE instead.
    FieldOptions& Range(long long lo, long long hi) {
      auto& f = info_.ownFields_[index_];
      f.hasRange_ = true;
      f.minInt_ = lo;
      f.maxInt_ = hi;
      return *this;
    }
    // A list of references whose entries a file must all set (code that walks it does not
    // expect an empty one).
    FieldOptions& EntriesRequired() {
      info_.ownFields_[index_].entriesRequired_ = true;
      return *this;
    }

   private:
    TypeInfo& info_;
    std::size_t index_;
  };

  // The base class whose registered fields and operations this type inherits.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class");
    static_assert(!std::is_same_v<Root, T>, "records have no registered base");
    info_.baseCpp_ = &typeid(B);
    return *this;
  }

  template <class C, class V>
  FieldOptions Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base");
    FieldInfo f;
    f.name_ = std::move(name);
    f.type_ = &ValueTypeOf<V>();
    f.access_ = [member](void* root) -> void* { return &(Self<C>(root)->*member); };
    info_.ownFields_.push_back(std::move(f));
    return FieldOptions(info_, info_.ownFields_.size() - 1);
  }

  template <class C, class R>
  TypeBuilder& Operation(std::string name, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base");
    OperationInfo op;
    op.name_ = std::move(name);
    op.argument_ = ArgumentKind::None;
    op.call_ = [method](void* root, const CallArgument&) { (Self<C>(root)->*method)(); };
    info_.ownOperations_.push_back(std::move(op));
    return *this;
  }
  template <class C, class R, class P>
  TypeBuilder& Operation(std::string name, R (C::*method)(P)) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base");
    OperationInfo op;
    op.name_ = std::move(name);
    op.argument_ = detail::ArgumentKindOf<P>();
    op.call_ = [method](void* root, const CallArgument& a) {
      (Self<C>(root)->*method)(detail::ArgumentValue<P>(a));
    };
    info_.ownOperations_.push_back(std::move(op));
    return *this;
  }

 private:
  template <class C>
  static C* Self(void* root) {
    return static_cast<C*>(static_cast<T*>(static_cast<Root*>(root)));
  }
  TypeInfo& info_;
};

namespace detail {

template <class V>
struct VectorTraits : std::false_type {};
template <class E, class A>
struct VectorTraits<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class V>
struct RefTraits : std::false_type {};
template <class U>
struct RefTraits<Ref<U>> : std::true_type {
  using Target = U;
};
template <class V>
struct AssetRefTraits : std::false_type {};
template <class U>
struct AssetRefTraits<AssetRef<U>> : std::true_type {
  using Target = U;
};

template <class V>
ValueType MakeValueType() {
  ValueType v;
  v.cpp = &typeid(V);
  if constexpr (std::is_same_v<V, bool>) {
    v.kind = ValueKind::Bool;
  } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
    v.kind = std::is_enum_v<V> ? ValueKind::Enum : ValueKind::Int;
    v.getInt = [](const void* p) { return static_cast<long long>(*static_cast<const V*>(p)); };
    v.setInt = [](void* p, long long x) { *static_cast<V*>(p) = static_cast<V>(x); };
    using I = typename std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>, std::type_identity<V>>::type;
    v.minInt = static_cast<long long>(std::numeric_limits<I>::min());
    v.maxInt = std::numeric_limits<I>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                   ? std::numeric_limits<long long>::max()
                   : static_cast<long long>(std::numeric_limits<I>::max());
    if constexpr (std::is_enum_v<V>) {
      if constexpr (EnumRange<V>::kKnown) {
        v.minInt = EnumRange<V>::kFirst;
        v.maxInt = EnumRange<V>::kLast;
      }
    }
  } else if constexpr (std::is_same_v<V, float>) {
    v.kind = ValueKind::Float;
  } else if constexpr (std::is_same_v<V, double>) {
    v.kind = ValueKind::Double;
  } else if constexpr (std::is_same_v<V, std::string>) {
    v.kind = ValueKind::String;
  } else if constexpr (std::is_same_v<V, Vector2>) {
    v.kind = ValueKind::Vector2;
  } else if constexpr (std::is_same_v<V, Vector3>) {
    v.kind = ValueKind::Vector3;
  } else if constexpr (std::is_same_v<V, Vector4>) {
    v.kind = ValueKind::Vector4;
  } else if constexpr (std::is_same_v<V, Quaternion>) {
    v.kind = ValueKind::Quaternion;
  } else if constexpr (std::is_same_v<V, Color>) {
    v.kind = ValueKind::Color;
  } else if constexpr (VectorTraits<V>::value) {
    using E = typename VectorTraits<V>::Element;
    static_assert(!std::is_same_v<E, bool>, "use std::vector<int> (std::vector<bool> has no addressable items)");
    v.kind = ValueKind::List;
    v.element = &ValueTypeOf<E>();
    v.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
    v.resize = [](void* p, std::size_t n) { static_cast<V*>(p)->resize(n); };
    v.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
  } else if constexpr (RefTraits<V>::value) {
    using U = typename RefTraits<V>::Target;
    v.kind = std::is_same_v<U, SceneObject> ? ValueKind::ObjectRef
             : std::is_same_v<U, Transform> ? ValueKind::TransformRef
                                            : ValueKind::ComponentRef;
    v.target = &typeid(U);
    v.accepts = [](Object* o) { return dynamic_cast<U*>(o) != nullptr; };
    v.setRef = [](void* p, Object* o) {
      if (!o) {
        static_cast<V*>(p)->Reset();
        return true;
      }
      U* u = dynamic_cast<U*>(o);
      if (!u) return false;
      *static_cast<V*>(p) = u;
      return true;
    };
    v.getRef = [](const void* p) -> Object* { return static_cast<const V*>(p)->Get(); };
  } else if constexpr (std::is_same_v<V, Prefab>) {
    v.kind = ValueKind::Prefab;
  } else if constexpr (AssetRefTraits<V>::value) {
    using U = typename AssetRefTraits<V>::Target;
    static_assert(std::is_base_of_v<Asset, U>, "AssetRef<T> needs T derived from engine::Asset");
    v.kind = ValueKind::AssetRef;
    v.target = &typeid(U);
    v.setAsset = [](void* p, std::shared_ptr<Asset> a) {
      if (!a) {
        static_cast<V*>(p)->Reset();
        return true;
      }
      auto u = std::dynamic_pointer_cast<U>(a);
      if (!u) return false;
      *static_cast<V*>(p) = V(std::move(u));
      return true;
    };
    v.getAsset = [](const void* p) -> std::shared_ptr<Asset> { return static_cast<const V*>(p)->Shared(); };
  } else if constexpr (std::is_base_of_v<EventListBase, V>) {
    v.kind = ValueKind::EventList;
    v.eventList = [](void* p) -> EventListBase* { return static_cast<V*>(p); };
  } else if constexpr (std::is_class_v<V> && std::is_default_constructible_v<V>) {
    v.kind = ValueKind::Record;  // registered with SALVO_RECORD
    v.target = &typeid(V);
  } else {
    static_assert(sizeof(V) == 0, "this type cannot be an editor-set field");
  }
  return v;
}

template <class T, class D>
std::unique_ptr<TypeInfo> MakeType(std::string name, TypeKind kind, D describe);

struct Registrar {
  explicit Registrar(std::unique_ptr<TypeInfo> type) { Registry::Add(std::move(type)); }
};

}  // namespace detail

template <class V>
const ValueType& ValueTypeOf() {
  static const ValueType type = detail::MakeValueType<V>();
  return type;
}

namespace detail {

struct TypeInfoAccess {
  template <class T, class D>
  static std::unique_ptr<TypeInfo> Make(std::string name, TypeKind kind, D describe) {
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(name);
    info->kind_ = kind;
    info->cpp_ = &typeid(T);
    if constexpr (std::is_base_of_v<Component, T>)
      info->fromComponent_ = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      if constexpr (std::is_base_of_v<Component, T>) {
        info->createComponent_ = []() -> std::unique_ptr<Component> {
          auto c = std::make_unique<T>();
          c->SetTypeHooks(Component::HooksFor<T>());
          return c;
        };
      } else if constexpr (std::is_base_of_v<Asset, T>) {
        info->createAsset_ = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
      } else {
        info->createRecord_ = true;
      }
    }
    info->describe_ = [describe](TypeInfo& i) {
      TypeBuilder<T> b(i);
      describe(b);
    };
    return info;
  }
};

template <class T, class D>
std::unique_ptr<TypeInfo> MakeType(std::string name, TypeKind kind, D describe) {
  return TypeInfoAccess::Make<T>(std::move(name), kind, describe);
}

}  // namespace detail

}  // namespace engine

#define SALVO_DETAIL_CAT2(a, b) a##b
#define SALVO_DETAIL_CAT(a, b) SALVO_DETAIL_CAT2(a, b)
#define SALVO_DETAIL_REGISTER(Type, Name, Kind, Check)                                                     \
  static_assert(Check, "wrong registration macro for " #Type);                                             \
  void SalvoDescribe(::engine::TypeBuilder<Type>& t);                                                      \
  namespace {                                                                                              \
  const ::engine::detail::Registrar SALVO_DETAIL_CAT(salvoRegistrar_, __COUNTER__){                        \
      ::engine::detail::MakeType<Type>(Name, ::engine::TypeKind::Kind,                                     \
                                       [](::engine::TypeBuilder<Type>& b) { SalvoDescribe(b); })};         \
  }                                                                                                        \
  void SalvoDescribe([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

// Registration blocks (in the .cpp of the class, in the namespace of the class; `t` is the
// TypeBuilder). The name is the class name without namespaces unless given.
#define SALVO_COMPONENT(Type) SALVO_COMPONENT_NAMED(Type, ::engine::detail::ShortName(#Type))
#define SALVO_COMPONENT_NAMED(Type, Name) \
  SALVO_DETAIL_REGISTER(Type, Name, Component, (std::is_base_of_v<::engine::Component, Type>))
#define SALVO_ASSET(Type) SALVO_ASSET_NAMED(Type, ::engine::detail::ShortName(#Type))
#define SALVO_ASSET_NAMED(Type, Name) SALVO_DETAIL_REGISTER(Type, Name, Asset, (std::is_base_of_v<::engine::Asset, Type>))
#define SALVO_RECORD(Type) SALVO_RECORD_NAMED(Type, ::engine::detail::ShortName(#Type))
#define SALVO_RECORD_NAMED(Type, Name)                \
  SALVO_DETAIL_REGISTER(Type, Name, Record,           \
                        (!std::is_base_of_v<::engine::Component, Type> && !std::is_base_of_v<::engine::Asset, Type>))
