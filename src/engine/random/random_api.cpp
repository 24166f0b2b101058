// The platform's random functions over the running engine's generator.

#include "engine/core/services.h"
#include "engine/random/random_source.h"
#include "platform/assert.h"
#include "platform/random.h"

namespace salon::random {
namespace {

// Looks the generator up anew on each call instead of keeping a pointer, so the functions below
// follow whichever engine is registered at that moment; with none, the assertion fires before the
// dereference.
engine::RandomSource& source() {
  engine::RandomSource* s = engine::services().random;
  SALON_ASSERT(s, "no engine is running; create an Engine first");
  return *s;
}

}  // namespace

int int_range(int min, int max) { return source().int_range(min, max); }
float float_range(float min, float max) { return source().float_range(min, max); }
glm::vec3 inside_unit_sphere() { return source().inside_unit_sphere(); }

}  // namespace salon::random
