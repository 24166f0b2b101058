/*
 * Holds a material's shader kind, colour and named float properties, the floats in a list searched
 * from the front by exact name.
 */
#include <algorithm>

#include "platform/rendering.h"

namespace salon {

Material::Material(ShaderKind kind, glm::vec4 color) : kind_(kind), color_(color) {
  // Defaults of the shader's own properties, so get_float reads what is drawn.
  floats_.emplace_back(material_property::kRampThreshold, 0.5f);
  floats_.emplace_back(material_property::kRampSmooth, 0.04f);
  floats_.emplace_back(material_property::kCutoff, 0.0f);
}

// Overwrites an existing name instead of appending, so names stay unique and the first match in
// get_float() is the only one.
void Material::set_float(std::string_view name, float value) {
  for (auto& [key, stored] : floats_) {
    if (key == name) {
      stored = value;
      return;
    }
  }
  floats_.emplace_back(std::string(name), value);
}

float Material::get_float(std::string_view name, float fallback) const {
  for (const auto& [key, stored] : floats_)
    if (key == name) return stored;
  // Reached only for names never set.
  return fallback;
}

bool Material::has_float(std::string_view name) const {
  return std::any_of(floats_.begin(), floats_.end(),
                     [name](const auto& entry) { return entry.first == name; });
}

}  // namespace salon
