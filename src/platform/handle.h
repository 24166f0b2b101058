#pragma once
// Weak handles. Every object, component and asset that game code may refer to derives from
// Handled and lives in one slot of a process-wide table; a Ref<T> is a slot index plus the
// slot's generation, so it reads as absent once its target is destroyed.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/assert.h"

namespace salon {

struct HandleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live target
  [[nodiscard]] bool empty() const { return generation == 0; }
  auto operator<=>(const HandleId&) const = default;
};

class Handled {
 public:
  Handled();
  // A copy is a new target with a slot of its own.
  Handled(const Handled&);
  Handled& operator=(const Handled&) { return *this; }
  virtual ~Handled();

  [[nodiscard]] HandleId handle_id() const { return id_; }

 private:
  HandleId id_;
};

// The live target of a handle, or null once it is destroyed.
[[nodiscard]] Handled* resolve(HandleId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* target) : id_(target ? target->handle_id() : HandleId{}) {}
  Ref(const T& target) : id_(target.handle_id()) {}
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& other)
      : id_(other.id()) {}

  [[nodiscard]] bool alive() const { return resolve(id_) != nullptr; }
  explicit operator bool() const { return alive(); }

  // Null when the target is gone.
  [[nodiscard]] T* get() const {
    Handled* h = resolve(id_);
    return h ? static_cast<T*>(h) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    SALON_ASSERT(
        p,
        "dereferenced a dead Ref; test alive() before using a handle that may outlive its target");
    return p;
  }
  T& operator*() const { return *operator->(); }

  [[nodiscard]] HandleId id() const { return id_; }
  bool operator==(const Ref& other) const { return id_ == other.id_; }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  HandleId id_;
};

// A handle to a target of unknown type: tween targets, timer owners.
using AnyRef = Ref<Handled>;

}  // namespace salon
