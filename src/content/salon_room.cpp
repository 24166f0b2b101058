#include "content/salon_room.h"

#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

// The salon's light comes from above and in front, over the cameras' shoulders, so the
// fronts the views look at are lit and the shade falls on undersides and far sides.
std::shared_ptr<Material> toon_material(float threshold) {
  auto m = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
  m->set_float(material_property::kRampThreshold, threshold);
  m->set_float(material_property::kRampSmooth, 0.06f);
  return m;
}

GameObject& piece(const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                  const std::shared_ptr<Material>& material, glm::vec3 at = glm::vec3(0.0f)) {
  GameObject& o = create_object(name, &parent);
  o.transform().set_local_position(at);
  auto& r = o.add_component<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.shared_material = material;
  return o;
}

// Floor planks, walls, the tile band, trims, the rug and the window.
std::shared_ptr<Mesh> room_shell(const MeshKit& k) {
  MeshAssembly a;
  const float half = 5.0f;
  // Planks run front to back over a darker base that shows in the seams.
  a.add(k.box(), place({0, -0.12f, 1.5f}, {}, {2 * half + 0.4f, 0.1f, 13.0f}), kWoodDeep);
  for (int i = 0; i < 20; ++i) {
    const float x = -half + 0.25f + 0.5f * static_cast<float>(i);
    const glm::vec4 c = i % 2 == 0 ? kWood : mix(kWood, kWoodDeep, 0.25f);
    a.add(k.box(), place({x, -0.05f, 1.5f}, {}, {0.48f, 0.1f, 13.0f}), c);
  }
  const float height = 6.0f;
  a.add(k.box(), place({0, height / 2, -half - 0.1f}, {}, {2 * half + 0.4f, height, 0.2f}), kMint);
  a.add(k.box(), place({-half - 0.1f, height / 2, 1.5f}, {}, {0.2f, height, 13.0f}), kMint);
  a.add(k.box(), place({half + 0.1f, height / 2, 1.5f}, {}, {0.2f, height, 13.0f}), kMint);
  // Tile band below the trim: blush squares with a lighter grout showing between them.
  const float tile = 0.46f, pitch = 0.5f, top = 1.25f;
  for (int row = 0; row * pitch < top; ++row) {
    const float y = 0.18f + pitch * 0.5f + pitch * static_cast<float>(row);
    if (y > top) break;
    for (int col = 0; col < 20; ++col) {
      const float u = -half + pitch * 0.5f + pitch * static_cast<float>(col);
      const glm::vec4 c = (row + col) % 2 == 0 ? kBlush : mix(kBlush, kBlushDeep, 0.3f);
      a.add(k.box(), place({u, y, -half + 0.01f}, {}, {tile, tile, 0.04f}), c);
      a.add(k.box(), place({-half + 0.01f, y, u + 0.5f}, {}, {0.04f, tile, tile}), c);
      a.add(k.box(), place({half - 0.01f, y, u + 0.5f}, {}, {0.04f, tile, tile}), c);
    }
  }
  // Grout backing, a cream baseboard and a coral trim line.
  a.add(k.box(), place({0, 0.8f, -half}, {}, {2 * half, 1.3f, 0.02f}), kCream);
  a.add(k.box(), place({-half, 0.8f, 0.5f}, {}, {0.02f, 1.3f, 11.0f}), kCream);
  a.add(k.box(), place({half, 0.8f, 0.5f}, {}, {0.02f, 1.3f, 11.0f}), kCream);
  a.add(k.box(), place({0, 0.08f, -half + 0.04f}, {}, {2 * half, 0.16f, 0.08f}), kCreamDeep);
  a.add(k.box(), place({-half + 0.04f, 0.08f, 0.5f}, {}, {0.08f, 0.16f, 11.0f}), kCreamDeep);
  a.add(k.box(), place({half - 0.04f, 0.08f, 0.5f}, {}, {0.08f, 0.16f, 11.0f}), kCreamDeep);
  a.add(k.box(), place({0, 1.32f, -half + 0.04f}, {}, {2 * half, 0.08f, 0.08f}), kCoral);
  a.add(k.box(), place({-half + 0.04f, 1.32f, 0.5f}, {}, {0.08f, 0.08f, 11.0f}), kCoral);
  a.add(k.box(), place({half - 0.04f, 1.32f, 0.5f}, {}, {0.08f, 0.08f, 11.0f}), kCoral);
  // A round rug under the table.
  a.add(k.cylinder(), place({0, 0.005f, 0.3f}, {}, {3.3f, 0.02f, 3.3f}), kCream);
  a.add(k.cylinder(), place({0, 0.012f, 0.3f}, {}, {2.9f, 0.02f, 2.9f}), kSky);
  // A window on the right wall with a sunny sky.
  a.add(k.box(), place({half - 0.05f, 2.2f, 0.8f}, {}, {0.06f, 1.3f, 1.8f}), kCream);
  a.add(k.box(), place({half - 0.08f, 2.2f, 0.8f}, {}, {0.04f, 1.1f, 1.6f}),
        mix(kSky, kWhite, 0.45f));
  a.add(k.box(), place({half - 0.1f, 2.2f, 0.8f}, {}, {0.04f, 1.1f, 0.06f}), kCream);
  a.add(k.box(), place({half - 0.1f, 2.2f, 0.8f}, {}, {0.04f, 0.06f, 1.6f}), kCream);
  return a.finish();
}

std::shared_ptr<Mesh> grooming_table(const MeshKit& k) {
  MeshAssembly a;
  a.add(k.cylinder(), place({0, 0.04f, 0}, {}, {0.95f, 0.08f, 0.95f}), kSteel);
  a.add(k.cylinder(), place({0, 0.4f, 0}, {}, {0.22f, 0.66f, 0.22f}), kSteel);
  a.add(k.cylinder(), place({0, 0.7f, 0}, {}, {0.5f, 0.06f, 0.5f}), mix(kSteel, kInk, 0.15f));
  a.add(k.box(), place({0, 0.76f, 0}, {}, {1.3f, 0.08f, 1.6f}), kCream);
  a.add(k.box(), place({0, 0.745f, 0}, {}, {1.34f, 0.05f, 1.64f}), kCoral);
  a.add(k.box(), place({0, 0.81f, 0}, {}, {1.16f, 0.02f, 1.44f}), kSky);
  // Little paw prints on the mat.
  for (int i = 0; i < 4; ++i) {
    const float z = -0.55f + 0.36f * static_cast<float>(i);
    const float x = i % 2 == 0 ? 0.42f : -0.42f;
    a.add(k.cylinder(), place({x, 0.818f, z}, {}, {0.09f, 0.01f, 0.09f}), mix(kSky, kWhite, 0.5f));
  }
  return a.finish();
}

std::shared_ptr<Mesh> bath_tub(const MeshKit& k) {
  MeshAssembly a;
  const glm::vec3 size{2.0f, 0.75f, 1.1f};
  const float wall = 0.12f;
  // A hollow tub: floor, four walls, a rounded rim, water and gold feet.
  a.add(k.box(), place({0, 0.2f, 0}, {}, {size.x, 0.1f, size.z}), kCream);
  a.add(k.box(), place({0, 0.2f + size.y / 2, size.z / 2 - wall / 2}, {}, {size.x, size.y, wall}),
        kCream);
  a.add(k.box(), place({0, 0.2f + size.y / 2, -size.z / 2 + wall / 2}, {}, {size.x, size.y, wall}),
        kCream);
  a.add(k.box(), place({size.x / 2 - wall / 2, 0.2f + size.y / 2, 0}, {}, {wall, size.y, size.z}),
        kCream);
  a.add(k.box(), place({-size.x / 2 + wall / 2, 0.2f + size.y / 2, 0}, {}, {wall, size.y, size.z}),
        kCream);
  a.add(k.capsule(),
        place({0, 0.96f, size.z / 2 - wall / 2}, {0, 0, 90}, {0.16f, size.x / 2 + 0.04f, 0.16f}),
        mix(kCream, kWhite, 0.5f));
  a.add(k.capsule(),
        place({0, 0.96f, -size.z / 2 + wall / 2}, {0, 0, 90}, {0.16f, size.x / 2 + 0.04f, 0.16f}),
        mix(kCream, kWhite, 0.5f));
  a.add(k.box(), place({0, 0.72f, 0}, {}, {size.x - 2 * wall, 0.04f, size.z - 2 * wall}),
        mix(kSky, kWhite, 0.3f));
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0 ? 1.0f : -1.0f) * (size.x / 2 - 0.18f);
    const float z = (i < 2 ? 1.0f : -1.0f) * (size.z / 2 - 0.15f);
    a.add(k.sphere(), place({x, 0.1f, z}, {}, glm::vec3(0.2f)), kGold);
  }
  // The faucet at the back, and a few foam puffs on the water.
  a.add(k.cylinder(),
        place({size.x / 2 - 0.3f, 1.15f, -size.z / 2 + 0.08f}, {}, {0.08f, 0.5f, 0.08f}), kSteel);
  a.add(k.capsule(),
        place({size.x / 2 - 0.3f, 1.38f, -size.z / 2 + 0.22f}, {90, 0, 0}, {0.07f, 0.16f, 0.07f}),
        kSteel);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.6f + 0.3f * static_cast<float>(i);
    a.add(k.low_sphere(),
          place({x, 0.76f, (i % 2 == 0 ? 0.12f : -0.15f)}, {}, glm::vec3(0.18f + 0.04f * (i % 3))),
          kWhite);
  }
  return a.finish();
}

std::shared_ptr<Mesh> dryer_corner(const MeshKit& k) {
  MeshAssembly a;
  // A salon chair with a hood dryer on a stand.
  a.add(k.cylinder(), place({0, 0.22f, 0}, {}, {0.7f, 0.06f, 0.7f}), kSteel);
  a.add(k.cylinder(), place({0, 0.34f, 0}, {}, {0.12f, 0.24f, 0.12f}), kSteel);
  a.add(k.box(), place({0, 0.5f, 0}, {}, {0.8f, 0.16f, 0.8f}), kCoral);
  a.add(k.box(), place({0, 0.94f, -0.34f}, {-8, 0, 0}, {0.8f, 0.8f, 0.14f}), kCoral);
  a.add(k.box(), place({0.42f, 0.7f, 0}, {}, {0.1f, 0.3f, 0.7f}), kCoralDeep);
  a.add(k.box(), place({-0.42f, 0.7f, 0}, {}, {0.1f, 0.3f, 0.7f}), kCoralDeep);
  a.add(k.cylinder(), place({0, 0.9f, -0.62f}, {}, {0.08f, 1.7f, 0.08f}), kSteel);
  a.add(k.capsule(), place({0, 1.74f, -0.38f}, {90, 0, 0}, {0.07f, 0.2f, 0.07f}), kSteel);
  a.add(k.sphere(), place({0, 1.6f, -0.1f}, {20, 0, 0}, {0.72f, 0.62f, 0.72f}), kSky);
  a.add(k.cylinder(), place({0, 1.38f, -0.02f}, {20, 0, 0}, {0.74f, 0.06f, 0.74f}), kCream);
  a.add(k.cylinder(), place({0, 0.02f, 0}, {}, {1.6f, 0.02f, 1.6f}), kBlushDeep);
  return a.finish();
}

std::shared_ptr<Mesh> shelf_and_mirror(const MeshKit& k) {
  MeshAssembly a;
  const float z = SalonLayout::kBackWallZ;
  // Mirror: a cream frame, a sky glass with two bright streaks.
  a.add(k.box(), place({0, 2.35f, z + 0.04f}, {}, {1.7f, 1.3f, 0.06f}), kCream);
  a.add(k.box(), place({0, 2.35f, z + 0.08f}, {}, {1.46f, 1.06f, 0.03f}), mix(kSky, kWhite, 0.55f));
  a.add(k.box(), place({-0.3f, 2.45f, z + 0.1f}, {0, 0, 35}, {0.1f, 0.8f, 0.01f}), kWhite);
  a.add(k.box(), place({-0.1f, 2.35f, z + 0.1f}, {0, 0, 35}, {0.05f, 0.6f, 0.01f}), kWhite);
  a.add(k.sphere(), place({0, 3.05f, z + 0.06f}, {}, {0.3f, 0.3f, 0.08f}), kCoral);
  // Shelf with bottles and a towel stack.
  a.add(k.box(), place({0, 1.55f, z + 0.18f}, {}, {2.2f, 0.07f, 0.34f}), kWood);
  a.add(k.box(), place({-0.9f, 1.45f, z + 0.1f}, {}, {0.06f, 0.16f, 0.16f}), kWoodDeep);
  a.add(k.box(), place({0.9f, 1.45f, z + 0.1f}, {}, {0.06f, 0.16f, 0.16f}), kWoodDeep);
  const glm::vec4 bottles[] = {kCoral, kSky, kLeaf, kGold, kBlushDeep};
  for (int i = 0; i < 5; ++i) {
    const float x = -0.95f + 0.22f * static_cast<float>(i);
    const float h = 0.22f + 0.05f * static_cast<float>(i % 3);
    a.add(k.cylinder(), place({x, 1.59f + h / 2, z + 0.2f}, {}, {0.14f, h, 0.14f}), bottles[i]);
    a.add(k.cylinder(), place({x, 1.59f + h + 0.03f, z + 0.2f}, {}, {0.07f, 0.06f, 0.07f}), kCream);
  }
  for (int i = 0; i < 3; ++i)
    a.add(k.box(),
          place({0.6f, 1.64f + 0.09f * static_cast<float>(i), z + 0.2f}, {0, 8.0f * (i - 1), 0},
                {0.5f, 0.08f, 0.26f}),
          i % 2 == 0 ? kMintDeep : kCream);
  return a.finish();
}

void potted_plant(MeshAssembly& a, const MeshKit& k, glm::vec3 at, glm::vec4 pot, float size) {
  a.add(k.cylinder(),
        place(at + glm::vec3(0, 0.25f * size, 0), {}, glm::vec3(0.5f, 0.5f, 0.5f) * size), pot);
  a.add(k.cylinder(),
        place(at + glm::vec3(0, 0.5f * size, 0), {}, glm::vec3(0.56f, 0.06f, 0.56f) * size),
        kCream);
  const glm::vec3 leaves[] = {{0, 0.85f, 0},           {0.22f, 0.72f, 0.08f},
                              {-0.2f, 0.74f, -0.06f},  {0.05f, 0.78f, 0.22f},
                              {-0.05f, 1.05f, -0.05f}, {0.12f, 0.95f, -0.18f}};
  int i = 0;
  for (glm::vec3 l : leaves)
    a.add(k.low_sphere(), place(at + l * size, {}, glm::vec3(0.42f) * size),
          i++ % 2 == 0 ? kLeaf : kLeafDeep);
}

std::shared_ptr<Mesh> plants(const MeshKit& k) {
  MeshAssembly a;
  potted_plant(a, k, {-1.9f, 0, -4.4f}, kCoral, 1.2f);
  potted_plant(a, k, {1.3f, 0, -4.5f}, kSky, 0.9f);
  potted_plant(a, k, {-4.4f, 0, 2.6f}, kBlushDeep, 1.3f);
  potted_plant(a, k, {4.4f, 0, -1.0f}, kCoral, 1.0f);
  return a.finish();
}

std::shared_ptr<Mesh> sofa(const MeshKit& k) {
  MeshAssembly a;
  // Built facing +x (into the room).
  a.add(k.box(), place({0, 0.3f, 0}, {}, {0.9f, 0.34f, 2.2f}), kCoral);
  a.add(k.box(), place({-0.36f, 0.75f, 0}, {0, 0, -6}, {0.22f, 0.8f, 2.2f}), kCoral);
  a.add(k.box(), place({0, 0.52f, 1.05f}, {}, {0.9f, 0.5f, 0.2f}), kCoralDeep);
  a.add(k.box(), place({0, 0.52f, -1.05f}, {}, {0.9f, 0.5f, 0.2f}), kCoralDeep);
  a.add(k.box(), place({0.05f, 0.52f, 0.47f}, {}, {0.7f, 0.12f, 0.9f}), kCream);
  a.add(k.box(), place({0.05f, 0.52f, -0.47f}, {}, {0.7f, 0.12f, 0.9f}), kCream);
  a.add(k.box(), place({-0.15f, 0.85f, 0.5f}, {0, 0, -12}, {0.16f, 0.44f, 0.5f}), kSky);
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? 0.36f : -0.36f;
    const float z = i < 2 ? 1.0f : -1.0f;
    a.add(k.cylinder(), place({x, 0.07f, z}, {}, {0.1f, 0.14f, 0.1f}), kWoodDeep);
  }
  return a.finish();
}

}  // namespace

GameObject& build_salon_room(const MeshKit& kit) {
  const auto material = toon_material(0.5f);
  GameObject& salon = create_object("Salon");
  // Travels down, away from the views (which look along -z) and a little to the left.
  GameObject& light = create_object("SalonLight", &salon);
  light.transform().set_rotation(
      glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(-0.35f, -0.7f, -0.6f))));
  light.add_component<Light>();
  // Walls and floor read as flat colour planes.
  piece("Room", salon, room_shell(kit), toon_material(-0.2f));
  GameObject& table = piece("GroomingTable", salon, grooming_table(kit), material);
  piece("BathTub", salon, bath_tub(kit), material, SalonLayout::kBathTub);
  piece("DryerCorner", salon, dryer_corner(kit), material, SalonLayout::kDryer)
      .transform()
      .set_local_euler_angles({0, 35, 0});
  piece("ShelfMirror", salon, shelf_and_mirror(kit), material);
  piece("Plants", salon, plants(kit), material);
  piece("Sofa", salon, sofa(kit), material, SalonLayout::kSofa);

  // The free surface the shaver may rest on around the pet: the table's mat.
  GameObject& surface = create_object("TableSurface", &table);
  surface.set_layer(layers::kFreeSurface);
  surface.transform().set_local_position({0, 0.81f, 0});
  auto& collider = surface.add_component<MeshCollider>();
  MeshAssembly top;
  top.add(kit.box(), place({0, 0, 0}, {}, {1.16f, 0.02f, 1.44f}), kSky);
  collider.set_shared_mesh(top.finish());
  return salon;
}

}  // namespace salon::content
