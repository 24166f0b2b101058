#include "content/level_prep.h"

#include "content/dog_model.h"
#include "content/level_data.h"
#include "content/salon_items.h"
#include "content/salon_room.h"
#include "content/sounds/sound_bank.h"
#include "platform/painting.h"
#include "platform/physics.h"
#include "platform/preparation.h"

namespace salon::content {
namespace {

// One step each: the longest takes a few milliseconds to synthesize.
using MakeSound = void (*)();
constexpr MakeSound kSounds[] = {
    [] { (void)shaver_buzz(); },
    [] { (void)water_bursts(); },
    [] { (void)foam_bursts(); },
    [] { (void)water_stream(); },
    [] { (void)foam_stream(); },
    [] { (void)fan_whoosh(); },
    [] { (void)spray_stream(); },
    [] { (void)button_click(); },
    [] { (void)coin_chime(); },
    [] { (void)spray_hiss(); },
    [] { (void)soft_click(); },
    [] { (void)switch_click(); },
    [] { (void)foam_squish(); },
    [] { (void)accessory_pop(); },
    [] { (void)cash_register_chime(); },
    [] { (void)happy_bark(); },
    [] { (void)fanfare(); },
};

}  // namespace

void prepare_level(int level) {
  // Made once for the run: queued once.
  static bool sounds_queued = false;
  if (!sounds_queued) {
    sounds_queued = true;
    for (MakeSound make : kSounds)
      prepare::add([make] {
        make();
        return true;
      });
  }
  // The room and the shop's items, the same in every level: made once for the run (a step
  // asked for again once they are made ends at once).
  prepare::add(prepare_salon_room_step);
  prepare::add(prepare_salon_items_step);
  const DogLook look = level_data(level).dog;
  if (painted_dog_meshes(look).empty()) prepare::add([look] { return prepare_dog_step(look); });
  // The shorn dog's collider tree belongs to the engine's physics, which keeps a few.
  prepare::add([look] {
    if (const auto mesh = dog_collider_mesh(look)) physics::prepare_mesh_collider(*mesh);
    return true;
  });
  // Atlases belong to the engine's painting, so they are asked for each time (one made or
  // asked for already is not made again).
  prepare::add([look] {
    for (const PaintedMesh& painted : painted_dog_meshes(look))
      painting::prepare_atlas(painted.mesh, painted.texture_size, painted.texture_size);
    return true;
  });
}

}  // namespace salon::content
