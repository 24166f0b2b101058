#pragma once
// A parameterless callback bound to an owner and one of its methods. Two callbacks made for
// the same owner and method compare equal. The owner is held weakly: a callback whose owner
// is gone does nothing.

#include <array>
#include <cstring>
#include <functional>
#include <typeindex>

#include "platform/handle.h"

namespace salon {

class Callback {
 public:
  Callback() = default;

  template <class T>
  [[nodiscard]] static Callback bind(T& owner, void (T::*method)()) {
    static_assert(sizeof(method) <= kMethodBytes, "method pointer too large to compare");
    Callback c;
    c.owner_ = Ref<Handled>(static_cast<Handled*>(&owner));
    c.type_ = std::type_index(typeid(T));
    std::memcpy(c.method_.data(), &method, sizeof(method));
    Ref<T> typed(&owner);
    c.invoke_ = [typed, method] {
      if (T* target = typed.get()) (target->*method)();
    };
    return c;
  }

  void operator()() const {
    if (invoke_) invoke_();
  }
  [[nodiscard]] bool owner_alive() const { return owner_.alive(); }

  bool operator==(const Callback& other) const {
    return owner_ == other.owner_ && type_ == other.type_ && method_ == other.method_;
  }

 private:
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
  Ref<Handled> owner_;
  std::type_index type_ = std::type_index(typeid(void));
  std::array<unsigned char, kMethodBytes> method_{};
  std::function<void()> invoke_;
};

}  // namespace salon
