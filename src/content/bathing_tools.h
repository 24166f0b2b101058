#pragma once
// The bathing stations' working parts, wired onto the props of the soap, rinse and drying
// groups: the soap bar, the foam nozzle and its jet, the bubble spreader, the water nozzle and
// its jet, the washer and its water, the fan and its air; the foam coat and the water drops on
// the dog; and the dog's bathing reaction.

#include <vector>

#include "content/dog_model.h"
#include "content/mesh_kit.h"
#include "content/station_props.h"

namespace salon {
class CameraRig;
class AnimationController;
class SoapController;
class FoamController;
class HitFoam;
class ShowerController;
class WaterController;
class HitWater;
class WashController;
class FanController;
class HitFan;
}  // namespace salon

namespace salon::content {

struct BathingTools {
  AnimationController* reaction = nullptr;
  SoapController* soap = nullptr;
  FoamController* foam = nullptr;
  HitFoam* foam_hits = nullptr;
  ShowerController* spreader = nullptr;
  WaterController* water = nullptr;
  HitWater* water_hits = nullptr;
  WashController* washer = nullptr;
  FanController* fan = nullptr;
  HitFan* fan_hits = nullptr;
  std::vector<GameObject*> bubbles;
  std::vector<ParticleEmitter*> drops;  // StateManager.waterParticles
};

// `aim` is the point the nozzles and the fan point at (the pet's middle); `view` is the rig the
// tools' rest places are laid out for.
BathingTools build_bathing_tools(const MeshKit& kit, const StationProps& props, const DogParts& dog,
                                 glm::vec3 aim, int bubble_count, int drop_count, CameraRig& view);

}  // namespace salon::content
