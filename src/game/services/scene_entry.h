#pragma once
// Scene-set lists read by position. The scene gives each list its entries; a position the
// list does not have is a fault of the scene, reported by the list's name instead of an
// exception thrown out of a frame hook or a routine.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/assert.h"

namespace salon {

template <class T>
[[nodiscard]] T& scene_entry(std::vector<T>& list, long index, const char* list_name) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    const std::string message = std::string(list_name) + " has no entry " + std::to_string(index) +
                                " (it holds " + std::to_string(list.size()) +
                                "): the scene must fill this list in full";
    SALON_ASSERT(false, message.c_str());
  }
  return list[static_cast<std::size_t>(index)];
}

}  // namespace salon
