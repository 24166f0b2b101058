#pragma once
// Scene bindings call a component's operations by name. A component lists its parameterless
// operations in a table and dispatches through this.

#include <string_view>
#include <utility>

namespace salon {

template <class T>
using NamedOperation = std::pair<std::string_view, void (T::*)()>;

template <class T, std::size_t N>
bool call_named(T& self, std::string_view operation, const NamedOperation<T> (&table)[N]) {
  for (const auto& [name, op] : table) {
    if (name == operation) {
      (self.*op)();
      return true;
    }
  }
  return false;
}

}  // namespace salon
