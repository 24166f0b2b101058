#pragma once
// Callbacks bound to an owner and one of its methods. Two made for the same owner and method
// compare equal, however they were made. The owner is held weakly: a callback whose owner is
// gone does nothing.

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>

#include "platform/handle.h"

namespace salon {

template <class... Args>
class BoundMethod {
 public:
  BoundMethod() = default;

  template <class T>
  [[nodiscard]] static BoundMethod bind(T& owner, void (T::*method)(Args...)) {
    static_assert(sizeof(method) <= kMethodBytes, "method pointer too large to compare");
    BoundMethod b;
    b.owner_ = Ref<Handled>(static_cast<Handled*>(&owner));
    b.type_ = std::type_index(typeid(T));
    std::memcpy(b.method_.data(), &method, sizeof(method));
    Ref<T> typed(&owner);
    b.invoke_ = [typed, method](Args... args) {
      if (T* target = typed.get()) (target->*method)(args...);
    };
    return b;
  }

  void operator()(Args... args) const {
    if (invoke_) invoke_(args...);
  }
  [[nodiscard]] bool owner_alive() const { return owner_.alive(); }

  bool operator==(const BoundMethod& other) const {
    return owner_ == other.owner_ && type_ == other.type_ && method_ == other.method_;
  }

 private:
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
  Ref<Handled> owner_;
  std::type_index type_ = std::type_index(typeid(void));
  std::array<unsigned char, kMethodBytes> method_{};
  std::function<void(Args...)> invoke_;
};

// A parameterless callback, as the game's timer takes them.
using Callback = BoundMethod<>;

}  // namespace salon
