#include "game/bathing/ramp_tween.h"

#include "game/flow/state_manager.h"
#include "platform/tween.h"

namespace salon::bathing {

void start_ramp_tween(Material& material, float to, float seconds) {
  // The tween dies with the material, so the captured reference never outlives it.
  tween::value(
      material, [&material] { return material.get_float(material_property::kRampThreshold); },
      [&material](float v) { material.set_float(material_property::kRampThreshold, v); }, to,
      seconds);
}

Material& body_material() {
  auto* renderer = StateManager::instance->DogBody->get_component<MeshRenderer>();
  SALON_ASSERT(renderer, "DogBody needs a MeshRenderer for the soap's ramp tween");
  return renderer->material();
}

Material& rig_material() { return StateManager::instance->dogRig->material(); }

}  // namespace salon::bathing
