/*
 * Keeps one table for the whole process, built on first use.
 */
#include "engine/core/services.h"

namespace salon::engine {

Services& services() {
  static Services table;
  return table;
}

}  // namespace salon::engine
