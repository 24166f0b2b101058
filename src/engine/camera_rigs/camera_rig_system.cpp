#include "engine/camera_rigs/camera_rig_system.h"

#include "engine/scene/world.h"
#include "platform/camera_rigs.h"

namespace salon::engine {

void CameraRigSystem::camera_rigs(float dt) {
  World& world = World::current();
  live_rigs_.clear();
  brains_.clear();
  world.visit_active_of<CameraRig, CameraBrain>([&](Component& c) {
    if (auto* rig = dynamic_cast<CameraRig*>(&c)) {
      live_rigs_.push_back(rig);
    } else if (auto* brain = dynamic_cast<CameraBrain*>(&c)) {
      brains_.push_back(brain);
    }
  });
  // Driving writes only camera transforms and lenses, so the lists stay valid throughout.
  for (CameraBrain* brain : brains_) brain->drive(live_rigs_, dt);
}

void CameraRigSystem::scene_unloading() {
  // Brains kept across the load (inactive ones too) start the next level with a cut.
  for (const auto& object : World::current().objects())
    if (auto* brain = object->get_component<CameraBrain>()) brain->forget_choice();
}

}  // namespace salon::engine
