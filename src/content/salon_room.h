#pragma once
// The salon room: wood floor, mint walls with a band of blush tiles, the bath tub, the shelf
// and mirror and plants. Each piece is one mesh with vertex colours under a shared toon
// material. The pieces the shop upgrades (the grooming table, the dryer corner, the sofa, ...)
// are built by salon_items.h.

#include <glm/glm.hpp>
#include <memory>

#include "content/mesh_kit.h"
#include "platform/scene.h"

namespace salon::content {

// The places in the room that the rest of the level is arranged around (world space).
struct SalonLayout {
  static constexpr glm::vec3 kPetFeet{0.0f, 0.82f, 0.0f};    // the grooming table's mat
  static constexpr glm::vec3 kPetCentre{0.0f, 1.28f, 0.1f};  // what the close rigs look at
  static constexpr glm::vec3 kBathTub{2.6f, 0.0f, -2.8f};
  static constexpr glm::vec3 kDryer{-3.6f, 0.0f, -3.5f};
  static constexpr glm::vec3 kSofa{-3.6f, 0.0f, 0.8f};
  static constexpr float kBackWallZ = -5.0f;
};

// The faces the room's shell (floor, walls, tiles, trims, rug, window) and the tub are built
// with: only those some view of the game can show, or every face of every part, as a check
// of the first.
enum class RoomFaces { Seen, All };
[[nodiscard]] std::shared_ptr<Mesh> room_shell_mesh(const MeshKit& kit, RoomFaces faces);
// The bath tub, in its own space (it stands at SalonLayout::kBathTub).
[[nodiscard]] std::shared_ptr<Mesh> bath_tub_mesh(const MeshKit& kit, RoomFaces faces);

// Builds the room under a new top-level object "Salon" and returns it. Its meshes are made
// once for the run and shared by every build.
GameObject& build_salon_room(const MeshKit& kit);
// Makes the next of the room's meshes ahead of the first build (a few milliseconds each);
// true once all are made.
bool prepare_salon_room_step();
// Lets go of the meshes made, so that the next build or step makes them again.
void forget_salon_room();

}  // namespace salon::content
