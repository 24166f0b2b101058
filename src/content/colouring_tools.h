#pragma once
// The colouring and dressing stations' working parts: the spray can with a jet per colour
// (each carrying a paint brush), the colour, brush-size and tool buttons, the eraser with its
// erasing brush, the shorn dog made paintable, the accessories on the dog with their buttons,
// and the turntable slider.

#include "content/dog_model.h"
#include "content/mesh_kit.h"
#include "content/station_props.h"
#include "platform/scene.h"

namespace salon {
class TutorialManager;
class CameraRig;
}  // namespace salon

namespace salon::content {

struct ColouringScene {
  const MeshKit* kit = nullptr;
  const DogParts* dog = nullptr;
  const StationProps* props = nullptr;
  GameObject* canvas = nullptr;
  GameObject* colour_panel = nullptr;     // holds the colour bar
  GameObject* accessory_panel = nullptr;  // holds the accessory bar
  GameObject* turner = nullptr;           // the grooming controls' group (turntable slider)
  TutorialManager* hints = nullptr;
  CameraRig* turntable_rig = nullptr;
  glm::quat spray_aim{1.0f, 0.0f, 0.0f, 0.0f};  // the jets' world rotation: into the table view
};

void build_colouring_tools(const ColouringScene& scene);

}  // namespace salon::content
