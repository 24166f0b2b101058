#pragma once
// The trimming station's working parts on top of the level's models: the fur coat that the
// shaver's brush cuts (and the coverage counter over it), the loose tufts the shaver's
// collider knocks off, the pool of falling tufts, the shaver itself, and the turn controls.

#include "content/dog_model.h"
#include "content/mesh_kit.h"
#include "content/station_props.h"
#include "platform/scene.h"

namespace salon {
class CutChecker;
class SwipeDetector;
class CameraRig;
}  // namespace salon

namespace salon::content {

struct TrimmingScene {
  const MeshKit* kit = nullptr;
  const DogParts* dog = nullptr;
  const StationProps* props = nullptr;
  GameObject* managers = nullptr;  // the pool goes here
  CutChecker* cuts = nullptr;
  SwipeDetector* swipe = nullptr;
  GameObject* turner = nullptr;  // the turn buttons' group
  CameraRig* turntable_rig = nullptr;
};

void build_trimming_tools(const TrimmingScene& scene);

// The camera rig on a track around the table that the turntable control holds.
CameraRig& build_turntable_rig(glm::vec3 pet_feet);

}  // namespace salon::content
