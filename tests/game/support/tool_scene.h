#pragma once
// Solid targets for the pointer tools in front of the level fixture's table rig (rig 1, at
// (1, 1.5, -3) looking along +z): a pet block on layer 8 and a table block below it on
// layer 9. The raised ray from the screen centre lands on the pet's front face; from low on
// the screen it lands on the table; from the top edge it hits nothing.

#include <glm/glm.hpp>

#include "platform/physics.h"
#include "platform/scene.h"

namespace salon::test {

inline constexpr int kPetLayer = 8;
inline constexpr int kTableLayer = 9;
inline constexpr std::uint32_t kPetMask = 1u << kPetLayer;
inline constexpr std::uint32_t kTableMask = 1u << kTableLayer;
inline constexpr float kFrontFaceZ = -0.1f;
inline constexpr glm::vec2 kOnPet{540.0f, 960.0f};  // raised 150 px: on the pet's face
inline constexpr glm::vec2 kOnTable{540.0f, 400.0f};
inline constexpr glm::vec2 kOnNothing{540.0f, 1900.0f};

inline void add_pet_and_table() {
  GameObject& pet = create_object("PetBlock");
  pet.set_layer(kPetLayer);
  pet.transform().set_position({1.0f, 1.5f, 0.0f});
  pet.add_component<BoxCollider>().size = {1.0f, 1.0f, 0.2f};
  GameObject& table = create_object("TableBlock");
  table.set_layer(kTableLayer);
  table.transform().set_position({1.0f, 0.5f, 0.0f});
  table.add_component<BoxCollider>().size = {4.0f, 0.8f, 0.2f};
}

}  // namespace salon::test
