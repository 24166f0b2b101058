#pragma once
// Reading the constant a scene binding passes to an operation.

#include <variant>

#include "platform/assert.h"
#include "platform/scene.h"

namespace salon {

// The binding's whole-number constant; a float constant is taken as its whole part.
[[nodiscard]] inline int int_arg(const OperationArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return *i;
  if (const float* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
  SALON_ASSERT(false, "this operation takes an index: give the binding an int constant");
  return 0;
}

}  // namespace salon
