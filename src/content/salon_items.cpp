/*
 * Builds the six upgradable pieces of the salon, each with three models assembled from coloured
 * primitives, and the shop that upgrades them. The meshes sit in a cache kept for the run:
 * prepare_salon_items_step can fill it one item per call ahead of time, and build_salon_items
 * makes whatever is still lacking. A build then gives each item its own object, renderer and
 * materials, while one star effect is shared by them all. build_upgrade_shop comes last, since it
 * takes the SalonItems that the build returns and ties them to buttons, prices and levels.
 */
#include "content/salon_items.h"

#include <array>
#include <memory>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "content/salon_room.h"
#include "content/sounds/sound_bank.h"
#include "game/economy/salon_item.h"
#include "game/economy/upgrade_system.h"
#include "game/services/audio_manager.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

// Also the length of the builder arrays. A list with fewer entries would still compile and leave
// null builders for make_models to call, so a change here needs a matching model for each item.
constexpr int kModels = 3;  // plain, nicer, fancy

// Blends linearly in all four channels, alpha included; t = 0.25 keeps three quarters of a.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

using ModelBuilder = void (*)(MeshAssembly&, const MeshKit&);

// The two lists run in parallel: materials[i] belongs to meshes[i], and both hold kModels entries.
// The meshes are shared with the cache, the materials belong to this build.
struct Models {
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
};

// The items' meshes, as the shop swaps them.
enum ItemKind : std::size_t { kSofa, kChair, kPlant, kArt, kDryer, kTable, kItemKinds };

// Every item's models are the same in every level and nothing edits them once made, so they
// are made once for the run (an item's three a step ahead, or by the first build) and shared
// by every build; only the materials, which a level's fades may change, are each build's own.
std::array<std::vector<std::shared_ptr<Mesh>>, kItemKinds>& item_meshes() {
  // The handle table every mesh lives in must outlive this cache: it is made first, so it is
  // destroyed after.
  static auto& instance = []() -> std::array<std::vector<std::shared_ptr<Mesh>>, kItemKinds>& {
    { const Handled first; }
    // Local statics are destroyed in the reverse order of their construction, so this array has to
    // be constructed after the line above has run.
    static std::array<std::vector<std::shared_ptr<Mesh>>, kItemKinds> made;
    return made;
  }();
  return instance;
}

// Runs each builder on an empty assembly, so result i comes from builder i, plainest first. scale
// is for items modelled at a handier size than they are shown at.
std::vector<std::shared_ptr<Mesh>> make_models(const MeshKit& kit,
                                               const std::array<ModelBuilder, kModels>& builders,
                                               float scale) {
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (ModelBuilder build : builders) {
    MeshAssembly a;
    build(a, kit);
    std::shared_ptr<Mesh> mesh = a.finish();
    if (scale != 1.0f) {
      // Works on a copy of the positions and writes it back whole. Scaling is about the model's
      // origin, so the point the item is placed by does not move, and being uniform it leaves the
      // directions of normals valid.
      std::vector<glm::vec3> positions = mesh->positions();
      for (glm::vec3& p : positions) p *= scale;
      mesh->set_positions(std::move(positions));
    }
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

// Declared ahead because the cache functions call it, while its definition has to follow the
// builder functions it lists.
std::vector<std::shared_ptr<Mesh>> make_item_meshes(const MeshKit& kit, ItemKind kind);

// Makes the models of the first item still without them; true once every item has them.
bool make_next_item_meshes(const MeshKit& kit) {
  // An empty list is the mark of an item not made yet, the same test build_models uses, so the two
  // can fill the cache in any mixture. From an empty cache the first five calls return false and
  // the sixth, which makes the table, returns true.
  auto& made = item_meshes();
  for (std::size_t kind = 0; kind < kItemKinds; ++kind) {
    if (!made[kind].empty()) continue;
    made[kind] = make_item_meshes(kit, static_cast<ItemKind>(kind));
    // If the last item was already there but an earlier one was not, the call that fills the gap
    // still returns false; the next one finds nothing to do and returns true.
    return kind + 1 == kItemKinds;
  }
  return true;
}

// One material per model: the fancier models take the light a little more softly.
Models build_models(const MeshKit& kit, ItemKind kind) {
  // A reference into the cache, so meshes made here are kept for later builds.
  auto& made = item_meshes()[kind];
  if (made.empty()) made = make_item_meshes(kit, kind);
  Models m;
  // Copies the list of shared pointers, not the meshes. Emptying the cache later therefore does
  // not take the models away from items already built.
  m.meshes = made;
  for (int i = 0; i < kModels; ++i) {
    auto material = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
    // From plain to fancy the threshold goes 0.20, 0.16, 0.12 and the smoothing 0.06, 0.09, 0.12.
    material->set_float(material_property::kRampThreshold, 0.2f - 0.04f * static_cast<float>(i));
    material->set_float(material_property::kRampSmooth, 0.06f + 0.03f * static_cast<float>(i));
    m.materials.push_back(std::move(material));
  }
  return m;
}

// ---- Sofa (built facing +x, along z) -----------------------------------------------------

void sofa_plain(MeshAssembly& a, const MeshKit& k) {
  // The arguments of place are position, turn in degrees and size along the axes. The seat is
  // centred on the origin in x and z with the back on the -x side, which makes +x the front; the
  // other sofas and the chairs keep to this, so swapping models does not turn the item round.
  a.add(k.box(), place({0, 0.28f, 0}, {}, {0.8f, 0.14f, 2.0f}), kCreamDeep);
  a.add(k.box(), place({-0.34f, 0.56f, 0}, {}, {0.12f, 0.5f, 2.0f}), kCreamDeep);
  // One index covers four corners: i % 2 picks the x side and i < 2 the z end, so 0 to 3 give
  // (0.3, 0.9), (-0.3, 0.9), (0.3, -0.9), (-0.3, -0.9). The height of 0.1 is half the leg's 0.2,
  // which stands a centred unit box on the floor. The other four-legged models use the same
  // scheme.
  for (int i = 0; i < 4; ++i)
    a.add(k.box(),
          place({i % 2 ? -0.3f : 0.3f, 0.1f, i < 2 ? 0.9f : -0.9f}, {}, {0.08f, 0.2f, 0.08f}),
          kWoodDeep);
}

void sofa_nicer(MeshAssembly& a, const MeshKit& k) {
  a.add(k.box(), place({0, 0.3f, 0}, {}, {0.9f, 0.34f, 2.2f}), kCoral);
  a.add(k.box(), place({-0.36f, 0.75f, 0}, {0, 0, -6}, {0.22f, 0.8f, 2.2f}), kCoral);
  a.add(k.box(), place({0, 0.52f, 1.05f}, {}, {0.9f, 0.5f, 0.2f}), kCoralDeep);
  a.add(k.box(), place({0, 0.52f, -1.05f}, {}, {0.9f, 0.5f, 0.2f}), kCoralDeep);
  // Taking the box as a centred unit cube, this cushion runs in z from 0.02 to 0.92: a gap of 0.04
  // to its twin, and clear of the arm, whose inner face is at 0.95.
  a.add(k.box(), place({0.05f, 0.52f, 0.47f}, {}, {0.7f, 0.12f, 0.9f}), kCream);
  a.add(k.box(), place({0.05f, 0.52f, -0.47f}, {}, {0.7f, 0.12f, 0.9f}), kCream);
  a.add(k.box(), place({-0.15f, 0.85f, 0.5f}, {0, 0, -12}, {0.16f, 0.44f, 0.5f}), kSky);
  for (int i = 0; i < 4; ++i)
    a.add(k.cylinder(),
          place({i % 2 ? -0.36f : 0.36f, 0.07f, i < 2 ? 1.0f : -1.0f}, {}, {0.1f, 0.14f, 0.1f}),
          kWoodDeep);
}

void sofa_fancy(MeshAssembly& a, const MeshKit& k) {
  // Named here so that the cover can be recoloured in one place; the base takes the deep shade,
  // and the back, arms and cushions the lighter one.
  const glm::vec4 velvet = kSky, velvet_deep = kSkyDeep;
  a.add(k.box(), place({0, 0.32f, 0}, {}, {0.96f, 0.3f, 2.4f}), velvet_deep);
  a.add(k.box(), place({-0.4f, 0.82f, 0}, {0, 0, -8}, {0.2f, 0.8f, 2.3f}), velvet);
  a.add(k.capsule(), place({-0.44f, 1.24f, 0}, {90, 0, 0}, {0.24f, 1.18f, 0.24f}), velvet);
  // Rolled arms.
  for (float z : {1.12f, -1.12f}) {
    a.add(k.box(), place({0, 0.5f, z}, {}, {0.94f, 0.4f, 0.2f}), velvet);
    // The long size is on y, so the quarter turn about z lays the roll along x, from back to
    // front. The roll on top of the backrest is turned about x instead and so runs along z.
    a.add(k.capsule(), place({0, 0.72f, z}, {0, 0, 90}, {0.26f, 0.48f, 0.26f}), velvet);
    a.add(k.cylinder(), place({0.48f, 0.72f, z}, {0, 0, 90}, {0.2f, 0.02f, 0.2f}), kGold);
  }
  // Three plump seat cushions and tufting buttons on the back.
  for (int i = 0; i < 3; ++i) {
    // Gives z of -0.68, 0 and 0.68. The cushions are 0.64 long, which leaves 0.04 between
    // neighbours; the buttons reuse z and so line up with the cushion centres.
    const float z = -0.68f + 0.68f * static_cast<float>(i);
    a.add(k.box(), place({0.06f, 0.53f, z}, {}, {0.78f, 0.14f, 0.64f}), mix(velvet, kWhite, 0.25f));
    for (int r = 0; r < 2; ++r)
      a.add(k.sphere(), place({-0.29f - 0.03f * r, 0.72f + 0.26f * r, z}, {}, glm::vec3(0.05f)),
            kGold);
  }
  // Gold piping along the seat, and turned gold feet.
  a.add(k.box(), place({0.49f, 0.18f, 0}, {}, {0.03f, 0.03f, 2.4f}), kGold);
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 ? -0.38f : 0.38f, z = i < 2 ? 1.1f : -1.1f;
    // The half turn about x stands the cone on its head, so the foot narrows towards the floor.
    a.add(k.cone(), place({x, 0.1f, z}, {180, 0, 0}, {0.12f, 0.18f, 0.12f}), kGold);
  }
  // Throw pillows and a folded blanket.
  a.add(k.box(), place({-0.12f, 0.78f, 0.74f}, {0, 0, -14}, {0.16f, 0.42f, 0.42f}), kCoral);
  a.add(k.box(), place({-0.12f, 0.78f, -0.74f}, {0, 0, -14}, {0.16f, 0.42f, 0.42f}), kGold);
  a.add(k.box(), place({0.1f, 0.62f, 0.05f}, {}, {0.6f, 0.05f, 0.4f}), kBlush);
  // A narrow stripe across the blanket. Its underside, 0.66 - 0.015, meets the blanket's top at
  // 0.62 + 0.025, so it lies on the cloth; moving one means moving the other.
  a.add(k.box(), place({0.1f, 0.66f, 0.05f}, {}, {0.6f, 0.03f, 0.1f}), kBlushDeep);
}

// ---- Armchair (facing +x) -----------------------------------------------------------------

void chair_plain(MeshAssembly& a, const MeshKit& k) {
  a.add(k.box(), place({0, 0.45f, 0}, {}, {0.6f, 0.06f, 0.6f}), kWood);
  a.add(k.box(), place({-0.27f, 0.8f, 0}, {}, {0.06f, 0.66f, 0.6f}), kWood);
  // The legs are 0.42 tall and centred at 0.21, so they end at 0.42, just where the underside of
  // the seat begins (0.45 - 0.03).
  for (int i = 0; i < 4; ++i)
    a.add(k.box(),
          place({i % 2 ? -0.26f : 0.26f, 0.21f, i < 2 ? 0.26f : -0.26f}, {}, {0.05f, 0.42f, 0.05f}),
          kWoodDeep);
}

void chair_nicer(MeshAssembly& a, const MeshKit& k) {
  a.add(k.box(), place({0, 0.32f, 0}, {}, {0.8f, 0.3f, 0.9f}), kCoral);
  a.add(k.box(), place({-0.32f, 0.76f, 0}, {0, 0, -6}, {0.18f, 0.7f, 0.9f}), kCoral);
  for (float z : {0.4f, -0.4f})
    a.add(k.box(), place({0, 0.56f, z}, {}, {0.8f, 0.34f, 0.14f}), kCoralDeep);
  // Narrower than the 0.9 body so that it fits between the arms: it reaches 0.33 in z, and their
  // inner faces are also at 0.4 - 0.07 = 0.33.
  a.add(k.box(), place({0.05f, 0.52f, 0}, {}, {0.62f, 0.12f, 0.66f}), kCream);
  for (int i = 0; i < 4; ++i)
    a.add(k.cylinder(),
          place({i % 2 ? -0.32f : 0.32f, 0.07f, i < 2 ? 0.38f : -0.38f}, {}, {0.09f, 0.14f, 0.09f}),
          kWoodDeep);
}

void chair_fancy(MeshAssembly& a, const MeshKit& k) {
  // Shared by the chair and its footstool, which keeps them a matching set.
  const glm::vec4 cover = kBlushDeep;
  a.add(k.box(), place({0, 0.34f, 0}, {}, {0.86f, 0.3f, 0.96f}), cover);
  a.add(k.box(), place({-0.36f, 0.92f, 0}, {0, 0, -6}, {0.2f, 1.0f, 0.96f}), cover);
  a.add(k.capsule(), place({-0.4f, 1.42f, 0}, {90, 0, 0}, {0.22f, 0.46f, 0.22f}), cover);
  // Wings and rolled arms.
  for (float z : {0.46f, -0.46f}) {
    a.add(k.box(), place({-0.2f, 1.05f, z}, {0, 0, -6}, {0.34f, 0.5f, 0.1f}), cover);
    a.add(k.capsule(), place({0, 0.62f, z}, {0, 0, 90}, {0.2f, 0.42f, 0.2f}), cover);
  }
  a.add(k.box(), place({0.06f, 0.55f, 0}, {}, {0.7f, 0.14f, 0.72f}), kCream);
  // A grid of two rows by two: heights 0.85 and 1.15, at z -0.2 and 0.2.
  for (int r = 0; r < 2; ++r)
    for (float z : {-0.2f, 0.2f})
      a.add(k.sphere(), place({-0.25f, 0.85f + 0.3f * r, z}, {}, glm::vec3(0.05f)), kGold);
  a.add(k.box(), place({0.45f, 0.2f, 0}, {}, {0.03f, 0.03f, 0.96f}), kGold);
  for (int i = 0; i < 4; ++i)
    a.add(k.cone(),
          place({i % 2 ? -0.34f : 0.34f, 0.1f, i < 2 ? 0.4f : -0.4f}, {180, 0, 0},
                {0.1f, 0.18f, 0.1f}),
          kGold);
  // A matching footstool.
  a.add(k.cylinder(), place({0.85f, 0.22f, 0}, {}, {0.5f, 0.22f, 0.5f}), cover);
  // The footstool belongs to the chair's mesh, so it appears, moves and turns together with this
  // model. It stands at x 0.85, in front of the seat, which takes floor space the two simpler
  // chairs leave free.
  a.add(k.cylinder(), place({0.85f, 0.35f, 0}, {}, {0.46f, 0.06f, 0.46f}), kCream);
  // Slightly wider than the stool's body, 0.52 against 0.5; a band of the same width or less would
  // be lost in its side.
  a.add(k.cylinder(), place({0.85f, 0.12f, 0}, {}, {0.52f, 0.03f, 0.52f}), kGold);
}

// ---- Corner plant -------------------------------------------------------------------------

void plant_plain(MeshAssembly& a, const MeshKit& k) {
  a.add(k.cylinder(), place({0, 0.18f, 0}, {}, {0.36f, 0.36f, 0.36f}), kCreamDeep);
  // The soil. The pot is a solid cylinder, not a hollow one, so the disc is centred on its top at
  // 0.36 and half its thickness shows above the rim; any lower and it would vanish inside.
  a.add(k.cylinder(), place({0, 0.36f, 0}, {}, {0.3f, 0.02f, 0.3f}), kWoodDeep);
  a.add(k.low_sphere(), place({0.06f, 0.5f, 0}, {0, 0, -20}, {0.14f, 0.3f, 0.1f}), kLeaf);
  a.add(k.low_sphere(), place({-0.06f, 0.48f, 0.02f}, {0, 0, 25}, {0.12f, 0.24f, 0.1f}), kLeafDeep);
}

void plant_nicer(MeshAssembly& a, const MeshKit& k) {
  // Multiplies positions and sizes alike, so the plant grows from its origin on the floor: the pot
  // is 0.6 tall and centred at 0.3, and still stands at height 0. A part added without the factor
  // would sit out of place.
  const float size = 1.2f;
  a.add(k.cylinder(), place(glm::vec3(0, 0.25f, 0) * size, {}, glm::vec3(0.5f) * size), kCoral);
  a.add(k.cylinder(),
        place(glm::vec3(0, 0.5f, 0) * size, {}, glm::vec3(0.56f, 0.06f, 0.56f) * size), kCream);
  const glm::vec3 leaves[] = {{0, 0.85f, 0},           {0.22f, 0.72f, 0.08f},
                              {-0.2f, 0.74f, -0.06f},  {0.05f, 0.78f, 0.22f},
                              {-0.05f, 1.05f, -0.05f}, {0.12f, 0.95f, -0.18f}};
  // Counted by hand because the range loop has no index; it makes the two greens alternate,
  // starting with kLeaf.
  int i = 0;
  for (glm::vec3 l : leaves)
    a.add(k.low_sphere(), place(l * size, {}, glm::vec3(0.42f) * size),
          i++ % 2 == 0 ? kLeaf : kLeafDeep);
}

void plant_fancy(MeshAssembly& a, const MeshKit& k) {
  // A tall palm-like plant in a glazed pot with a gold band, on a little stand, in bloom.
  a.add(k.cylinder(), place({0, 0.12f, 0}, {}, {0.8f, 0.06f, 0.8f}), kWoodDeep);
  for (int i = 0; i < 3; ++i) {
    // Three feet, 120 degrees apart on a circle of 0.28, which keeps them under the board of
    // radius 0.4.
    const float angle = glm::radians(120.0f * static_cast<float>(i));
    a.add(
        k.cylinder(),
        place({0.28f * std::cos(angle), 0.06f, 0.28f * std::sin(angle)}, {}, {0.06f, 0.12f, 0.06f}),
        kWoodDeep);
  }
  a.add(k.cylinder(), place({0, 0.45f, 0}, {}, {0.66f, 0.62f, 0.66f}), kSky);
  // Both this band and the rim below are wider than the pot's 0.66, so they stand out from its
  // glaze.
  a.add(k.cylinder(), place({0, 0.55f, 0}, {}, {0.68f, 0.06f, 0.68f}), kGold);
  a.add(k.cylinder(), place({0, 0.77f, 0}, {}, {0.72f, 0.05f, 0.72f}), kCream);
  a.add(k.cylinder(), place({0, 1.1f, 0}, {}, {0.07f, 0.7f, 0.07f}), kWoodDeep);
  for (int i = 0; i < 7; ++i) {
    // Seven fronds, about 51.4 degrees apart. The heights cycle through 1.35, 1.47 and 1.59 so
    // that the crown is not a flat wheel; the first and last frond, neighbours on the circle,
    // share a height and a colour.
    const float angle = glm::radians(360.0f / 7.0f * static_cast<float>(i));
    const glm::vec3 dir{std::cos(angle), 0, std::sin(angle)};
    const float up = 1.35f + 0.12f * static_cast<float>(i % 3);
    // The frond is longest along x and has to point outwards along dir. A positive turn about y
    // carries +x towards -z, while dir swings towards +z, hence the minus sign on the angle.
    a.add(k.low_sphere(),
          place(dir * 0.32f + glm::vec3(0, up, 0), {0, -glm::degrees(angle), 25},
                {0.62f, 0.12f, 0.26f}),
          i % 2 == 0 ? kLeaf : kLeafDeep);
  }
  a.add(k.low_sphere(), place({0, 1.6f, 0}, {}, glm::vec3(0.32f)), kLeaf);
  const glm::vec4 blooms[] = {kCoral, kBlush, kGold, kCoral, kBlushDeep};
  // The count has to match the blooms array, which is indexed directly. The 20 degrees start the
  // ring off the x axis, and the heights alternate between 1.12 and 1.22.
  for (int i = 0; i < 5; ++i) {
    const float angle = glm::radians(72.0f * static_cast<float>(i) + 20.0f);
    a.add(k.sphere(),
          place({0.36f * std::cos(angle), 1.12f + 0.1f * (i % 2), 0.36f * std::sin(angle)}, {},
                glm::vec3(0.14f)),
          blooms[i]);
  }
}

// ---- Wall art (on the back wall, facing +z) -----------------------------------------------

void art_plain(MeshAssembly& a, const MeshKit& k) {
  a.add(k.box(), place({0, 0, 0}, {}, {0.6f, 0.46f, 0.04f}), kCreamDeep);
  // Pictures are built in layers towards +z. The frame's front is at 0.02 and this panel's at
  // 0.035; a layer that did not come further forward than the one beneath would be hidden or
  // flicker against it. Sizes here are before the enlargement by 1.5 in make_item_meshes.
  a.add(k.box(), place({0, 0, 0.025f}, {}, {0.5f, 0.36f, 0.02f}), mix(kSky, kWhite, 0.5f));
  a.add(k.sphere(), place({0.1f, 0.06f, 0.04f}, {}, {0.1f, 0.1f, 0.02f}), kGold);  // a sun
}

// Draws one pad and four toes around at, all in colour c. s scales both the offsets and the sizes,
// so the print keeps its shape, but at itself is taken as given.
void paw(MeshAssembly& a, const MeshKit& k, glm::vec3 at, float s, glm::vec4 c) {
  a.add(k.sphere(), place(at + glm::vec3(0, -0.04f, 0) * s, {}, glm::vec3(0.16f, 0.13f, 0.02f) * s),
        c);
  for (int i = 0; i < 4; ++i) {
    // Before scaling, the toes sit at x -0.09, -0.03, 0.03 and 0.09, the outer two at height 0.06
    // and the inner two at 0.1, which makes the arch. At s = 2.2 the first toe lands at (-0.198,
    // 0.132).
    const float x = (-0.09f + 0.06f * static_cast<float>(i)) * s;
    const float y = (i == 0 || i == 3 ? 0.06f : 0.1f) * s;
    a.add(k.sphere(), place(at + glm::vec3(x, y, 0), {}, glm::vec3(0.06f, 0.07f, 0.02f) * s), c);
  }
}

void art_nicer(MeshAssembly& a, const MeshKit& k) {
  a.add(k.box(), place({0, 0, 0}, {}, {0.9f, 0.7f, 0.06f}), kWood);
  a.add(k.box(), place({0, 0, 0.035f}, {}, {0.76f, 0.56f, 0.02f}), kCream);
  paw(a, k, {0, 0, 0.05f}, 2.2f, kCoral);
}

void art_fancy(MeshAssembly& a, const MeshKit& k) {
  // A gilded portrait of a happy pup, lit by two sconces, under a string of bunting.
  a.add(k.box(), place({0, 0, 0}, {}, {1.1f, 0.9f, 0.08f}), kGold);
  a.add(k.box(), place({0, 0, 0.03f}, {}, {1.0f, 0.8f, 0.04f}), kGoldDeep);
  // The studs sit on the corners of the 1.1 by 0.9 frame, so these numbers are half its size and
  // have to follow it.
  for (float x : {-0.55f, 0.55f})
    for (float y : {-0.45f, 0.45f})
      a.add(k.sphere(), place({x, y, 0.04f}, {}, glm::vec3(0.12f)), kGold);
  a.add(k.box(), place({0, 0, 0.055f}, {}, {0.86f, 0.66f, 0.02f}), kBlush);
  // The portrait is a stack of flattened spheres, and depth decides what covers what: body 0.07,
  // head 0.075, ears 0.08, bow tie 0.085, eyes and nose 0.09. Keep that order when moving parts.
  a.add(k.sphere(), place({0, -0.2f, 0.07f}, {}, {0.46f, 0.3f, 0.02f}), kWood);   // body
  a.add(k.sphere(), place({0, 0.08f, 0.075f}, {}, {0.32f, 0.3f, 0.02f}), kWood);  // head
  a.add(k.sphere(), place({-0.16f, 0.12f, 0.08f}, {0, 0, -20}, {0.1f, 0.22f, 0.02f}), kWoodDeep);
  a.add(k.sphere(), place({0.16f, 0.12f, 0.08f}, {0, 0, 20}, {0.1f, 0.22f, 0.02f}), kWoodDeep);
  a.add(k.sphere(), place({-0.06f, 0.12f, 0.09f}, {}, {0.04f, 0.04f, 0.01f}), kInk);
  a.add(k.sphere(), place({0.06f, 0.12f, 0.09f}, {}, {0.04f, 0.04f, 0.01f}), kInk);
  a.add(k.sphere(), place({0, 0.04f, 0.09f}, {}, {0.06f, 0.04f, 0.01f}), kInk);
  a.add(k.box(), place({0, -0.12f, 0.085f}, {0, 0, 0}, {0.16f, 0.05f, 0.01f}), kCoral);  // bow tie
  for (float x : {-0.82f, 0.82f}) {
    a.add(k.box(), place({x, -0.05f, 0.04f}, {}, {0.08f, 0.2f, 0.06f}), kGold);
    a.add(k.cone(), place({x, 0.12f, 0.1f}, {}, {0.2f, 0.18f, 0.2f}), kCream);
    a.add(k.sphere(), place({x, 0.1f, 0.1f}, {}, glm::vec3(0.08f)), mix(kGold, kWhite, 0.6f));
  }
  const glm::vec4 flags[] = {kCoral, kSky, kGold, kLeaf, kBlushDeep};
  for (int i = 0; i < 9; ++i) {
    const float x = -1.0f + 0.25f * static_cast<float>(i);
    // A parabola that is deepest in the middle: at x = 0 the flag hangs 0.08 lower, at height
    // 0.70, and at x = -1 or 1 it stays at 0.78. It relies on the row running from -1 to 1; a
    // longer one would give negative sag at the ends.
    const float sag = 0.08f * (1.0f - (x * x));
    a.add(k.cone(), place({x, 0.78f - sag, 0.06f}, {180, 0, 0}, {0.16f, 0.2f, 0.02f}),
          flags[i % 5]);
  }
  a.add(k.box(), place({0, 0.86f, 0.06f}, {}, {2.1f, 0.015f, 0.01f}), kInk);
}

// ---- Dryer corner -------------------------------------------------------------------------

void dryer_plain(MeshAssembly& a, const MeshKit& k) {
  a.add(k.cylinder(), place({0, 0.25f, 0}, {}, {0.5f, 0.06f, 0.5f}), kSteel);
  a.add(k.cylinder(), place({0, 0.12f, 0}, {}, {0.08f, 0.24f, 0.08f}), kSteel);
  a.add(k.cylinder(), place({0, 0.32f, 0}, {}, {0.56f, 0.1f, 0.56f}), kCreamDeep);
  // The dryer stands on its own pole behind the seat. The pole and its foot share the offset (0.4,
  // -0.4) and move together; the head at (0.3, -0.3) reaches back towards the seat and is turned
  // 45 degrees to match.
  a.add(k.cylinder(), place({0.4f, 0.7f, -0.4f}, {}, {0.06f, 1.4f, 0.06f}), kSteel);
  a.add(k.cylinder(), place({0.4f, 0.02f, -0.4f}, {}, {0.4f, 0.04f, 0.4f}), kSteel);
  a.add(k.capsule(), place({0.3f, 1.42f, -0.3f}, {90, 45, 0}, {0.16f, 0.16f, 0.16f}), kSky);
}

void dryer_nicer(MeshAssembly& a, const MeshKit& k) {
  a.add(k.cylinder(), place({0, 0.22f, 0}, {}, {0.7f, 0.06f, 0.7f}), kSteel);
  a.add(k.cylinder(), place({0, 0.34f, 0}, {}, {0.12f, 0.24f, 0.12f}), kSteel);
  a.add(k.box(), place({0, 0.5f, 0}, {}, {0.8f, 0.16f, 0.8f}), kCoral);
  a.add(k.box(), place({0, 0.94f, -0.34f}, {-8, 0, 0}, {0.8f, 0.8f, 0.14f}), kCoral);
  a.add(k.box(), place({0.42f, 0.7f, 0}, {}, {0.1f, 0.3f, 0.7f}), kCoralDeep);
  a.add(k.box(), place({-0.42f, 0.7f, 0}, {}, {0.1f, 0.3f, 0.7f}), kCoralDeep);
  a.add(k.cylinder(), place({0, 0.9f, -0.62f}, {}, {0.08f, 1.7f, 0.08f}), kSteel);
  a.add(k.capsule(), place({0, 1.74f, -0.38f}, {90, 0, 0}, {0.07f, 0.2f, 0.07f}), kSteel);
  // The hood and the rim on the next line have the same 20 degree tilt. The rim sits lower and a
  // little forward, so that it reads as the hood's mouth; change both tilts together.
  a.add(k.sphere(), place({0, 1.6f, -0.1f}, {20, 0, 0}, {0.72f, 0.62f, 0.72f}), kSky);
  a.add(k.cylinder(), place({0, 1.38f, -0.02f}, {20, 0, 0}, {0.74f, 0.06f, 0.74f}), kCream);
  a.add(k.cylinder(), place({0, 0.02f, 0}, {}, {1.6f, 0.02f, 1.6f}), kBlushDeep);
}

void dryer_fancy(MeshAssembly& a, const MeshKit& k) {
  // A padded salon throne under a chrome hood with a gold light ring, a side table with
  // towels, and a patterned rug.
  a.add(k.cylinder(), place({0, 0.02f, 0}, {}, {1.9f, 0.02f, 1.9f}), kGold);
  // Smaller and 0.01 higher than the gold disc beneath, which leaves a gold border (1.9 - 1.7) / 2
  // = 0.1 wide. Equal heights would make the two tops fight for the same pixels.
  a.add(k.cylinder(), place({0, 0.03f, 0}, {}, {1.7f, 0.02f, 1.7f}), kBlushDeep);
  // Eight spots, 45 degrees apart, on a circle of 0.65. They are centred at 0.045, so that they
  // lie on top of the rug, whose surface is at 0.04.
  for (int i = 0; i < 8; ++i) {
    const float angle = glm::radians(45.0f * static_cast<float>(i));
    a.add(k.cylinder(),
          place({0.65f * std::cos(angle), 0.045f, 0.65f * std::sin(angle)}, {},
                {0.14f, 0.01f, 0.14f}),
          kBlush);
  }
  a.add(k.cylinder(), place({0, 0.24f, 0}, {}, {0.74f, 0.06f, 0.74f}), kGold);
  a.add(k.cylinder(), place({0, 0.36f, 0}, {}, {0.14f, 0.26f, 0.14f}), kSteel);
  a.add(k.box(), place({0, 0.52f, 0}, {}, {0.86f, 0.2f, 0.86f}), kSky);
  a.add(k.box(), place({0, 0.64f, 0.02f}, {}, {0.7f, 0.08f, 0.7f}), mix(kSky, kWhite, 0.3f));
  a.add(k.box(), place({0, 1.02f, -0.36f}, {-8, 0, 0}, {0.86f, 0.9f, 0.16f}), kSky);
  a.add(k.capsule(), place({0, 1.5f, -0.42f}, {0, 0, 90}, {0.2f, 0.44f, 0.2f}), kSkyDeep);
  // Both armrests come from one pass with x mirrored, and the gold knob shares x and height with
  // its roll, so it caps the front end.
  for (float x : {0.46f, -0.46f}) {
    a.add(k.capsule(), place({x, 0.78f, 0}, {90, 0, 0}, {0.14f, 0.4f, 0.14f}), kSkyDeep);
    a.add(k.sphere(), place({x, 0.78f, 0.4f}, {}, glm::vec3(0.12f)), kGold);
  }
  for (int r = 0; r < 2; ++r)
    for (float x : {-0.22f, 0.22f})
      a.add(k.sphere(), place({x, 0.9f + 0.28f * r, -0.27f}, {}, glm::vec3(0.05f)), kGold);
  a.add(k.cylinder(), place({0, 1.0f, -0.7f}, {}, {0.1f, 1.9f, 0.1f}), kSteel);
  a.add(k.capsule(), place({0, 1.9f, -0.44f}, {90, 0, 0}, {0.08f, 0.24f, 0.08f}), kSteel);
  a.add(k.sphere(), place({0, 1.72f, -0.1f}, {20, 0, 0}, {0.8f, 0.68f, 0.8f}), kSteel);
  a.add(k.cylinder(), place({0, 1.48f, -0.02f}, {20, 0, 0}, {0.84f, 0.07f, 0.84f}), kGold);
  a.add(k.sphere(), place({0, 2.04f, -0.2f}, {}, glm::vec3(0.12f)), kCoral);
  // Side table with a towel stack and a bottle.
  a.add(k.cylinder(), place({0.85f, 0.35f, 0.2f}, {}, {0.06f, 0.7f, 0.06f}), kGold);
  a.add(k.cylinder(), place({0.85f, 0.72f, 0.2f}, {}, {0.44f, 0.04f, 0.44f}), kCream);
  // Three towels at heights 0.78, 0.85 and 0.92, turned by -10, 0 and 10 degrees so that the pile
  // looks folded by hand. At 0.06 thick and 0.07 apart they do not touch.
  for (int i = 0; i < 3; ++i)
    a.add(k.box(),
          place({0.85f, 0.78f + 0.07f * static_cast<float>(i), 0.2f}, {0, 10.0f * (i - 1), 0},
                {0.3f, 0.06f, 0.22f}),
          i % 2 == 0 ? kMintDeep : kBlush);
  a.add(k.cylinder(), place({0.92f, 1.06f, 0.3f}, {}, {0.08f, 0.16f, 0.08f}), kCoral);
}

// ---- Grooming table (the mat stays at the same height in every model) ---------------------

void table_plain(MeshAssembly& a, const MeshKit& k) {
  a.add(k.cylinder(), place({0, 0.03f, 0}, {}, {0.8f, 0.06f, 0.8f}), kSteel);
  a.add(k.cylinder(), place({0, 0.4f, 0}, {}, {0.16f, 0.7f, 0.16f}), kSteel);
  a.add(k.box(), place({0, 0.77f, 0}, {}, {1.24f, 0.06f, 1.5f}), kCreamDeep);
  // The mat, 1.16 by 1.44 with its top at 0.82. The same box is repeated in table_nicer and
  // table_fancy, and build_salon_items makes the collider from the same numbers, so the four have
  // to change together.
  a.add(k.box(), place({0, 0.81f, 0}, {}, {1.16f, 0.02f, 1.44f}), mix(kSteel, kWhite, 0.4f));
}

void table_nicer(MeshAssembly& a, const MeshKit& k) {
  a.add(k.cylinder(), place({0, 0.04f, 0}, {}, {0.95f, 0.08f, 0.95f}), kSteel);
  a.add(k.cylinder(), place({0, 0.4f, 0}, {}, {0.22f, 0.66f, 0.22f}), kSteel);
  a.add(k.cylinder(), place({0, 0.7f, 0}, {}, {0.5f, 0.06f, 0.5f}), mix(kSteel, kInk, 0.15f));
  a.add(k.box(), place({0, 0.76f, 0}, {}, {1.3f, 0.08f, 1.6f}), kCream);
  // Wider than the top by 0.02 on each side and a little lower, so it shows as a trim round the
  // edge.
  a.add(k.box(), place({0, 0.745f, 0}, {}, {1.34f, 0.05f, 1.64f}), kCoral);
  a.add(k.box(), place({0, 0.81f, 0}, {}, {1.16f, 0.02f, 1.44f}), kSky);
  // Little paw prints on the mat.
  for (int i = 0; i < 4; ++i) {
    const float z = -0.55f + 0.36f * static_cast<float>(i);
    const float x = i % 2 == 0 ? 0.42f : -0.42f;
    // The print is centred just under the mat's surface of 0.82 and reaches 0.823, so a thin 0.003
    // stands clear of it; x alternates between the two sides as z steps along.
    a.add(k.cylinder(), place({x, 0.818f, z}, {}, {0.09f, 0.01f, 0.09f}), mix(kSky, kWhite, 0.5f));
  }
}

void table_fancy(MeshAssembly& a, const MeshKit& k) {
  // A hydraulic table: a wide base with gold rings, a pump pedal, a padded mat with a coral
  // and gold trim, paw prints, and a tool tray at the side.
  a.add(k.cylinder(), place({0, 0.04f, 0}, {}, {1.1f, 0.08f, 1.1f}), kSteel);
  a.add(k.cylinder(), place({0, 0.09f, 0}, {}, {1.12f, 0.03f, 1.12f}), kGold);
  a.add(k.cylinder(), place({0, 0.3f, 0}, {}, {0.34f, 0.4f, 0.34f}), kSteel);
  a.add(k.cylinder(), place({0, 0.52f, 0}, {}, {0.26f, 0.3f, 0.26f}), mix(kSteel, kWhite, 0.3f));
  // At 0.36 wide the rings stand out from both parts of the column, which are 0.34 and 0.26 wide.
  for (float y : {0.2f, 0.42f, 0.62f})
    a.add(k.cylinder(), place({0, y, 0}, {}, {0.36f, 0.025f, 0.36f}), kGold);
  a.add(k.box(), place({0.5f, 0.05f, 0.3f}, {0, -30, 0}, {0.3f, 0.04f, 0.12f}), kCoralDeep);
  a.add(k.cylinder(), place({0, 0.7f, 0}, {}, {0.56f, 0.06f, 0.56f}), kGold);
  a.add(k.box(), place({0, 0.76f, 0}, {}, {1.36f, 0.08f, 1.66f}), kCoral);
  a.add(k.box(), place({0, 0.73f, 0}, {}, {1.4f, 0.03f, 1.7f}), kGold);
  // The padding under the mat. Its top at 0.815 stays 0.005 below the mat's, and it is larger by
  // 0.04 on each side, so it shows as a cream border.
  a.add(k.box(), place({0, 0.8f, 0}, {}, {1.24f, 0.03f, 1.52f}), kCream);
  a.add(k.box(), place({0, 0.81f, 0}, {}, {1.16f, 0.02f, 1.44f}), kMint);
  for (int i = 0; i < 6; ++i) {
    const float z = -0.6f + 0.24f * static_cast<float>(i);
    const float x = i % 2 == 0 ? 0.44f : -0.44f;
    a.add(k.cylinder(), place({x, 0.818f, z}, {}, {0.09f, 0.01f, 0.09f}), kWhite);
  }
  a.add(k.box(), place({0.8f, 0.72f, 0}, {}, {0.22f, 0.04f, 0.6f}), kSteel);
  a.add(k.box(), place({0.9f, 0.76f, 0}, {}, {0.02f, 0.06f, 0.6f}), kGold);
  const glm::vec4 tools[] = {kSky, kGold, kCoral};
  // The tools lie across the tray at z -0.18, 0 and 0.18, inside its 0.6 length; the count matches
  // the tools array.
  for (int i = 0; i < 3; ++i)
    a.add(k.capsule(),
          place({0.8f, 0.77f, -0.18f + 0.18f * static_cast<float>(i)}, {0, 0, 90},
                {0.05f, 0.08f, 0.05f}),
          tools[i]);
}

// Pairs each item with its builders in order of rising quality. The order matters, as add_item
// shows entry 0 first and build_models tunes the materials by index.
std::vector<std::shared_ptr<Mesh>> make_item_meshes(const MeshKit& kit, ItemKind kind) {
  switch (kind) {
    case kSofa:
      return make_models(kit, {sofa_plain, sofa_nicer, sofa_fancy}, 1.0f);
    case kChair:
      return make_models(kit, {chair_plain, chair_nicer, chair_fancy}, 1.0f);
    case kPlant:
      return make_models(kit, {plant_plain, plant_nicer, plant_fancy}, 1.0f);
    case kArt:
      // The pictures are modelled small and enlarged here: the fancy frame of 1.1 by 0.9 becomes
      // 1.65 by 1.35.
      return make_models(kit, {art_plain, art_nicer, art_fancy}, 1.5f);
    case kDryer:
      return make_models(kit, {dryer_plain, dryer_nicer, dryer_fancy}, 1.0f);
    // The table doubles as the fallthrough after the switch, so the function returns a value on
    // every path. kItemKinds is a count, not an item, and is named just to complete the cases.
    case kTable:
    case kItemKinds:
      break;
  }
  return make_models(kit, {table_plain, table_nicer, table_fancy}, 1.0f);
}

// Position and yaw are local to parent, with yaw in degrees about the vertical axis.
GameObject& item_object(const char* name, GameObject& parent, glm::vec3 at, float yaw) {
  GameObject& o = create_object(name, &parent);
  o.set_layer(layers::kProps);
  o.transform().set_local_position(at);
  o.transform().set_local_euler_angles({0, yaw, 0});
  return o;
}

// Gives an object its renderer and its item component. The item types name their model lists
// differently, so the caller passes a pointer to the member to fill.
template <class Item>
Item& add_item(GameObject& o, const Models& m, GameObject& stars,
               std::vector<std::shared_ptr<Mesh>> Item::*models) {
  auto& renderer = o.add_component<MeshRenderer>();
  // The item starts out as its plain model with the matching material.
  renderer.mesh = m.meshes[0];
  renderer.shared_material = m.materials[0];
  auto& item = o.add_component<Item>();
  item.*models = m.meshes;
  item.materialList = m.materials;
  // One renderer holds both the mesh and the material here, so the two fields point at the same
  // component.
  item.meshFilter = &renderer;
  item.meshMaterial = &renderer;
  item.starFlow = &stars;
  return item;
}

// Gold sparkles that rise around an item as it grows back; one burst, then they are spent.
GameObject& star_flow() {
  // Created without a parent, as it belongs to no single item.
  GameObject& o = create_object("StarFlow");
  o.transform().set_local_position({0, 0.8f, 0});
  o.transform().set_local_euler_angles({-90, 0, 0});  // forward axis up
  auto& e = o.add_component<ParticleEmitter>();
  e.play_on_activation = true;
  e.looping = false;
  e.duration = 0.6f;
  // The burst of 24 plus 50 a second over 0.6 seconds comes to about 54 sparks a play, well under
  // the limit of 120.
  e.burst = 24;
  e.rate = 50.0f;
  e.lifetime = 1.1f;
  e.start_speed = 2.0f;
  e.cone_degrees = 60.0f;
  e.start_size = 0.09f;
  // Tuned with speed and lifetime: a spark going straight up slows from 2.0 to 2.0 - 1.8 * 1.1 =
  // 0.02 by the end of its life, so it fades near the top of its path and does not fall back.
  e.gravity = {0, -1.8f, 0};
  e.color = mix(kGold, kWhite, 0.25f);
  e.max_particles = 120;
  // Left inactive because activation is what starts the emitter; left active, it would fire as
  // soon as the room is built.
  o.set_active(false);
  return o;
}

}  // namespace

SalonItems build_salon_items(const MeshKit& kit, GameObject& salon) {
  SalonItems items;
  // One emitter serves all six items, so its place and state are shared between them.
  GameObject& stars = star_flow();
  items.star_flow = &stars;

  // These lists are locals; add_item copies them into the items, so nothing refers to them after
  // the return.
  const Models sofa = build_models(kit, kSofa);
  const Models chair = build_models(kit, kChair);
  items.furnitures.push_back(&add_item<Furniture>(item_object("Sofa", salon, SalonLayout::kSofa, 0),
                                                  sofa, stars, &Furniture::furnitureProduct));
  items.furnitures.push_back(
      &add_item<Furniture>(item_object("Armchair", salon, {-3.85f, 0, -1.15f}, 25), chair, stars,
                           &Furniture::furnitureProduct));

  const Models plant = build_models(kit, kPlant);
  const Models art = build_models(kit, kArt);
  items.decorations.push_back(
      &add_item<Decoration>(item_object("CornerPlant", salon, {-4.3f, 0, -2.3f}, 0), plant, stars,
                            &Decoration::decorationProducts));
  // The 0.06 in front of the wall is half the depth of the fancy frame after scaling, 0.08 * 1.5 /
  // 2, so its back just meets the wall. A deeper frame needs a larger offset.
  items.decorations.push_back(&add_item<Decoration>(
      item_object("WallArt", salon, {-2.6f, 3.0f, SalonLayout::kBackWallZ + 0.06f}, 0), art, stars,
      &Decoration::decorationProducts));

  const Models dryer = build_models(kit, kDryer);
  const Models table = build_models(kit, kTable);
  items.saloons.push_back(
      &add_item<Saloon>(item_object("DryerCorner", salon, SalonLayout::kDryer, 35), dryer, stars,
                        &Saloon::saloonProducts));
  // Kept by reference because the resting surface below becomes its child.
  GameObject& table_object = item_object("GroomingTable", salon, glm::vec3(0.0f), 0);
  Saloon& groom = add_item<Saloon>(table_object, table, stars, &Saloon::saloonProducts);
  groom.isntEase = true;  // the pet stands on it
  items.saloons.push_back(&groom);

  // The free surface the shaver may rest on around the pet: the table's mat, the same in
  // every model.
  GameObject& surface = create_object("TableSurface", &table_object);
  surface.set_layer(layers::kFreeSurface);
  // The same height as the mat in the table models. Being a child of the table, the surface
  // follows it if it is moved or turned.
  surface.transform().set_local_position({0, 0.81f, 0});
  auto& collider = surface.add_component<MeshCollider>();
  MeshAssembly top;
  // The colour is required by add but not seen, since this object gets a collider and no renderer.
  top.add(kit.box(), place({0, 0, 0}, {}, {1.16f, 0.02f, 1.44f}), kSky);
  collider.set_shared_mesh(top.finish());
  return items;
}

// Meant to be called until it returns true. It may also be left out or stopped early, as a build
// makes the missing models itself.
bool prepare_salon_items_step() { return make_next_item_meshes(MeshKit()); }

void forget_salon_items() {
  // Empties the lists but keeps the array, so each item counts as not made and the next step or
  // build makes it afresh. Meshes still held by existing items stay alive through their shared
  // pointers.
  for (auto& meshes : item_meshes()) meshes.clear();
}

// Needs the items from build_salon_items. The entries of buttons and prices are read by position,
// in the order furniture, decoration, saloon, and the buttons must not be null because each one is
// dereferenced.
UpgradeSystem& build_upgrade_shop(GameObject& managers, const SalonItems& items,
                                  const ShopData& shop, const std::array<Button*, 3>& buttons,
                                  const std::array<Text*, 3>& prices) {
  GameObject& o = create_object("UpgradeSystem", &managers);
  auto& source = o.add_component<AudioSource>();
  source.clip = cash_register_chime();
  auto& chime = o.add_component<AudioManager>();
  chime.clips = {cash_register_chime()};
  auto& upgrades = o.add_component<UpgradeSystem>();
  upgrades.audio = &chime;
  // The order of the lists is kept, so the sofa comes before the armchair and the plant before the
  // wall art.
  for (Furniture* f : items.furnitures) upgrades.furnitures.emplace_back(f);
  for (Decoration* d : items.decorations) upgrades.decorations.emplace_back(d);
  for (Saloon* s : items.saloons) upgrades.saloons.emplace_back(s);
  // The starting levels and prices are taken from shop once, at this point.
  upgrades.furnitureLevel = shop.furniture_level;
  upgrades.decorationLevel = shop.decoration_level;
  upgrades.saloonLevel = shop.station_level;
  upgrades.furnitureLevelPrice = shop.furniture_price_level;
  upgrades.decorationLevelPrice = shop.decoration_price_level;
  upgrades.saloonLevelPrice = shop.station_price_level;
  upgrades.furniturePrice = shop.furniture_prices;
  upgrades.decorationPrice = shop.decoration_prices;
  upgrades.saloonPrice = shop.station_prices;
  upgrades.furniture = buttons[0];
  upgrades.decoration = buttons[1];
  upgrades.saloon = buttons[2];
  upgrades.furniturePriceText = prices[0];
  upgrades.decorationPriceText = prices[1];
  upgrades.saloonPriceText = prices[2];
  // Has to stay in the same order as the buttons above, or a click would upgrade a different group
  // from the one its price label shows. Handlers are appended, so building the shop twice on the
  // same buttons would leave two on each.
  const char* operations[] = {"UpgradeFurniture", "UpgradeDecorations", "UpgradeSaloon"};
  for (std::size_t i = 0; i < 3; ++i)
    buttons[i]->on_click.push_back({&upgrades, operations[i], {}});
  return upgrades;
}

}  // namespace salon::content
