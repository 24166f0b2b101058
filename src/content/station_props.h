#pragma once
// The grooming stations' 3D props, each group one `stateProbs` entry shown in its state: the
// shaver with its guide line and the table's cage (trimming), the spray can and eraser
// (colouring), the paint tray (colouring extras), the soap bar and foam nozzle (soaping), the
// water nozzle (rinsing) and the fan (drying). Groups sit at the world origin; the props are
// placed in world space around the grooming table, resting clear of the pet.

#include "content/mesh_kit.h"
#include "platform/scene.h"

namespace salon::content {

struct StationProps {
  GameObject* cutting = nullptr;        // entry 0
  GameObject* colour_tools = nullptr;   // entry 2
  GameObject* soap = nullptr;           // entry 3
  GameObject* wash = nullptr;           // entry 4
  GameObject* fan = nullptr;            // entry 5
  GameObject* colour_extras = nullptr;  // entry 11
  GameObject* shaver = nullptr;
  GameObject* guide_line = nullptr;
  GameObject* cage = nullptr;
  GameObject* spray_can = nullptr;
  GameObject* eraser = nullptr;
};

// Where each tool rests (world space), chosen so that each sits in view of its station's rig.
struct PropPlaces {
  glm::vec3 pet_feet{0.0f};
  glm::vec3 shaver{0.0f};
  glm::vec3 spray_can{0.0f};
  glm::vec3 eraser{0.0f};
  glm::vec3 paint_tray{0.0f};
  glm::vec3 soap_bar{0.0f};
  glm::vec3 foam_nozzle{0.0f};
  glm::vec3 water_nozzle{0.0f};
  glm::vec3 fan{0.0f};
};

StationProps build_station_props(const MeshKit& kit, const PropPlaces& at);

}  // namespace salon::content
