#include "content/salon_room.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/palette.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

// The round rug under the table: a cream border round a blue middle. Its rounds are the
// kit's cylinder, whose segment count the border's ring repeats.
constexpr glm::vec2 kRugAt{0.0f, 0.3f};  // x, z
constexpr float kRugRadius = 1.65f, kRugMiddle = 1.45f;
constexpr int kRugSegments = MeshKit::kCylinderSegments;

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

// The same triangles drawn in the opposite order.
std::shared_ptr<Mesh> reversed_draw_order(std::shared_ptr<Mesh> mesh) {
  const std::vector<std::uint32_t>& in = mesh->indices();
  std::vector<std::uint32_t> out;
  out.reserve(in.size());
  for (std::size_t t = in.size() / 3; t-- > 0;)
    out.insert(out.end(), {in[t * 3], in[t * 3 + 1], in[t * 3 + 2]});
  mesh->set_indices(std::move(out));
  return mesh;
}

// The unit cylinder of the kit with its top a ring from `inner` (a share of the radius) out:
// the middle of the top, hidden under what stands on it, is left open.
std::shared_ptr<Mesh> ring_topped_cylinder(const Mesh& cylinder, float inner) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<std::uint32_t> kept;
  const auto& n = cylinder.normals();
  const auto& idx = cylinder.indices();
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const bool top = n[idx[t]].y > 0.5f && n[idx[t + 1]].y > 0.5f && n[idx[t + 2]].y > 0.5f;
    if (!top) kept.insert(kept.end(), {idx[t], idx[t + 1], idx[t + 2]});
  }
  std::vector<glm::vec3> positions = cylinder.positions(), normals = n;
  std::vector<glm::vec2> uvs = cylinder.uvs();
  // The rim's corners where the kit's cap puts them, so the outline is the same.
  const auto ring = static_cast<std::uint32_t>(positions.size());
  for (int j = 0; j <= kRugSegments; ++j) {
    const float phi = glm::two_pi<float>() * static_cast<float>(j) / kRugSegments;
    const glm::vec2 c(std::cos(phi), std::sin(phi));
    for (const float r : {0.5f, 0.5f * inner}) {
      positions.push_back({r * c.x, 0.5f, r * c.y});
      normals.push_back({0.0f, 1.0f, 0.0f});
      uvs.push_back(glm::vec2(0.5f) + r * c);
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kRugSegments); ++j) {
    const std::uint32_t outer = ring + 2 * j, in = outer + 1;
    kept.insert(kept.end(), {in, outer + 2, outer, in, in + 2, outer + 2});
  }
  mesh->set_positions(std::move(positions));
  mesh->set_normals(std::move(normals));
  mesh->set_uvs(std::move(uvs));
  mesh->set_indices(std::move(kept));
  return mesh;
}

// The part without its faces that point straight up (in its own space).
std::shared_ptr<Mesh> without_top(const Mesh& part) {
  auto mesh = std::make_shared<Mesh>();
  mesh->set_positions(part.positions());
  mesh->set_normals(part.normals());
  mesh->set_uvs(part.uvs());
  std::vector<std::uint32_t> kept;
  const auto& n = part.normals();
  const auto& idx = part.indices();
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
    if (!(n[idx[t]].y > 0.99f && n[idx[t + 1]].y > 0.99f && n[idx[t + 2]].y > 0.99f))
      kept.insert(kept.end(), {idx[t], idx[t + 1], idx[t + 2]});
  mesh->set_indices(std::move(kept));
  return mesh;
}

}  // namespace

// Floor planks, walls, the tile band, trims, the rug and the window. Built back to front in
// layers (what shows in the floor's seams under the planks, walls behind the tiles, the rug
// over the floor), then drawn front layer first, so the depth test spares the software GPU
// the hidden layers. Each layer is built only where a view can see it: the seams' dark base
// as strips in the seams, the grout as strips between the tiles, the walls above the tile
// band; underneath, the software GPU would still have to rasterize them to reject them.
std::shared_ptr<Mesh> room_shell_mesh(const MeshKit& k, RoomFaces faces) {
  const bool all = faces == RoomFaces::All;
  MeshAssembly a;
  const float half = 5.0f;
  // Planks run front to back over a darker base that shows in the seams.
  const float plank_pitch = 0.5f, plank_width = 0.48f, floor_z = 1.5f, floor_depth = 13.0f;
  if (all) {
    a.add(k.box(), place({0, -0.12f, floor_z}, {}, {2 * half + 0.4f, 0.1f, floor_depth}),
          kWoodDeep);
  } else {
    // The planks reach below the base's top, so only the seams (and the gaps at the walls)
    // show it; a strip a little wider than a seam hides its edges inside the planks.
    const float seam = plank_pitch - plank_width;
    for (int i = 0; i <= 20; ++i) {
      const float x = -half + plank_pitch * static_cast<float>(i);
      const float left = i == 0 ? -half - 0.2f : x - seam;
      const float right = i == 20 ? half + 0.2f : x + seam;
      a.add(k.box(),
            place({(left + right) / 2, -0.12f, floor_z}, {}, {right - left, 0.1f, floor_depth}),
            kWoodDeep);
    }
  }
  // The rug lies over the planks' tops (a little sunk into them); the middle of each plank
  // under it, well inside its edge, is cut out: a view that reaches there through the seams
  // or the cut meets the rug or the seams' base first.
  const float floor_back = floor_z - floor_depth / 2, floor_end = floor_z + floor_depth / 2;
  const float rug_core = kRugRadius * std::cos(glm::pi<float>() / kRugSegments) - 0.25f;
  for (int i = 0; i < 20; ++i) {
    const float x = -half + plank_pitch / 2 + plank_pitch * static_cast<float>(i);
    const glm::vec4 c = i % 2 == 0 ? kWood : mix(kWood, kWoodDeep, 0.25f);
    const float side = std::abs(x) + plank_width / 2;
    if (all || side >= rug_core) {
      a.add(k.box(), place({x, -0.05f, floor_z}, {}, {plank_width, 0.1f, floor_depth}), c);
      continue;
    }
    const float reach = std::sqrt(rug_core * rug_core - side * side);
    for (const auto& [from, to] :
         {std::pair{floor_back, kRugAt.y - reach}, std::pair{kRugAt.y + reach, floor_end}})
      a.add(k.box(), place({x, -0.05f, (from + to) / 2}, {}, {plank_width, 0.1f, to - from}), c);
  }
  const float height = 6.0f;
  // Below the top of the grout the baseboard, the grout and the tiles stand in front of the
  // walls all along the room, up to where the side walls pass behind every view.
  const float band_top = 1.44f, band_front = 6.0f, wall_front = 1.5f + 6.5f;
  const float low = all ? 0.0f : band_top;
  const float tall = height - low;
  a.add(k.box(), place({0, low + tall / 2, -half - 0.1f}, {}, {2 * half + 0.4f, tall, 0.2f}),
        kMint);
  a.add(k.box(), place({-half - 0.1f, low + tall / 2, 1.5f}, {}, {0.2f, tall, 13.0f}), kMint);
  a.add(k.box(), place({half + 0.1f, low + tall / 2, 1.5f}, {}, {0.2f, tall, 13.0f}), kMint);
  if (!all) {
    const float depth = wall_front - band_front, z = (wall_front + band_front) / 2;
    for (const float s : {-1.0f, 1.0f})
      a.add(k.box(), place({s * (half + 0.1f), band_top / 2, z}, {}, {0.2f, band_top, depth}),
            kMint);
  }
  // Tile band below the trim: blush squares with a lighter grout showing between them.
  const float tile = 0.46f, pitch = 0.5f, top = 1.25f;
  int rows = 0;
  for (int row = 0; row * pitch < top; ++row) {
    const float y = 0.18f + pitch * 0.5f + pitch * static_cast<float>(row);
    if (y > top) break;
    rows = row + 1;
    for (int col = 0; col < 20; ++col) {
      const float u = -half + pitch * 0.5f + pitch * static_cast<float>(col);
      const glm::vec4 c = (row + col) % 2 == 0 ? kBlush : mix(kBlush, kBlushDeep, 0.3f);
      a.add(k.box(), place({u, y, -half + 0.01f}, {}, {tile, tile, 0.04f}), c);
      a.add(k.box(), place({-half + 0.01f, y, u + 0.5f}, {}, {0.04f, tile, tile}), c);
      a.add(k.box(), place({half - 0.01f, y, u + 0.5f}, {}, {0.04f, tile, tile}), c);
    }
  }
  // Grout backing, a cream baseboard and a coral trim line. The grout is a sheet on each wall
  // from 0.15 to 1.45 up; the tiles stand through it, so it shows only between and around
  // them. Pieces of it along a wall: `along` is x on the back wall, z on the side walls.
  const float grout_bottom = 0.15f, grout_top = 1.45f;
  enum Wall { kBack, kLeft, kRight };
  const auto grout = [&](Wall wall, float along0, float along1, float y0, float y1) {
    const float u = (along0 + along1) / 2, w = along1 - along0;
    const float y = (y0 + y1) / 2, h = y1 - y0;
    if (wall == kBack) a.add(k.box(), place({u, y, -half}, {}, {w, h, 0.02f}), kCream);
    if (wall == kLeft) a.add(k.box(), place({-half, y, u}, {}, {0.02f, h, w}), kCream);
    if (wall == kRight) a.add(k.box(), place({half, y, u}, {}, {0.02f, h, w}), kCream);
  };
  for (const Wall wall : {kBack, kLeft, kRight}) {
    // The sheet's ends, and where the first line between tiles is.
    const float start = -half, end = wall == kBack ? half : 6.0f;
    const float first_line = wall == kBack ? -half : -half + 0.5f;
    if (all) {
      grout(wall, start, end, grout_bottom, grout_top);
      continue;
    }
    // Each piece reaches this far into the tiles beside it, so no seam opens between them.
    const float tuck = 0.01f, gap = pitch - tile, rows_bottom = 0.18f + gap / 2;
    const float rows_top = rows_bottom + pitch * static_cast<float>(rows) - gap;
    grout(wall, start, end, grout_bottom, rows_bottom + tuck);
    for (int row = 1; row < rows; ++row) {
      const float y = rows_bottom + pitch * static_cast<float>(row);
      grout(wall, start, end, y - gap - tuck, y + tuck);
    }
    grout(wall, start, end, rows_top - tuck, grout_top);
    for (int col = 0; col <= 20; ++col) {
      const float line = first_line + pitch * static_cast<float>(col);
      const float from = col == 0 ? start : line - gap / 2 - tuck;
      const float to = col == 20 ? end : line + gap / 2 + tuck;
      grout(wall, std::max(from, start), std::min(to, end), rows_bottom, rows_top);
    }
  }
  a.add(k.box(), place({0, 0.08f, -half + 0.04f}, {}, {2 * half, 0.16f, 0.08f}), kCreamDeep);
  a.add(k.box(), place({-half + 0.04f, 0.08f, 0.5f}, {}, {0.08f, 0.16f, 11.0f}), kCreamDeep);
  a.add(k.box(), place({half - 0.04f, 0.08f, 0.5f}, {}, {0.08f, 0.16f, 11.0f}), kCreamDeep);
  a.add(k.box(), place({0, 1.32f, -half + 0.04f}, {}, {2 * half, 0.08f, 0.08f}), kCoral);
  a.add(k.box(), place({-half + 0.04f, 1.32f, 0.5f}, {}, {0.08f, 0.08f, 11.0f}), kCoral);
  a.add(k.box(), place({half - 0.04f, 1.32f, 0.5f}, {}, {0.08f, 0.08f, 11.0f}), kCoral);
  // A round rug under the table.
  // The cream border's top shows only outside the blue middle, which stands above it.
  const glm::mat4 border =
      place({kRugAt.x, 0.005f, kRugAt.y}, {}, {2 * kRugRadius, 0.02f, 2 * kRugRadius});
  if (all)
    a.add(k.cylinder(), border, kCream);
  else
    a.add(*ring_topped_cylinder(k.cylinder(), 0.97f * kRugMiddle / kRugRadius), border, kCream);
  a.add(k.cylinder(),
        place({kRugAt.x, 0.012f, kRugAt.y}, {}, {2 * kRugMiddle, 0.02f, 2 * kRugMiddle}), kSky);
  // A window on the right wall with a sunny sky.
  a.add(k.box(), place({half - 0.05f, 2.2f, 0.8f}, {}, {0.06f, 1.3f, 1.8f}), kCream);
  a.add(k.box(), place({half - 0.08f, 2.2f, 0.8f}, {}, {0.04f, 1.1f, 1.6f}),
        mix(kSky, kWhite, 0.45f));
  a.add(k.box(), place({half - 0.1f, 2.2f, 0.8f}, {}, {0.04f, 1.1f, 0.06f}), kCream);
  a.add(k.box(), place({half - 0.1f, 2.2f, 0.8f}, {}, {0.04f, 0.06f, 1.6f}), kCream);
  return reversed_draw_order(a.finish());
}

namespace {}  // namespace

std::shared_ptr<Mesh> bath_tub_mesh(const MeshKit& k, RoomFaces faces) {
  MeshAssembly a;
  const glm::vec3 size{2.0f, 0.75f, 1.1f};
  const float wall = 0.12f;
  // A hollow tub: floor, four walls, a rounded rim, water and gold feet. The floor's top is
  // under the water all over, and drawn before it would be shaded only to be drawn over.
  const glm::mat4 floor = place({0, 0.2f, 0}, {}, {size.x, 0.1f, size.z});
  if (faces == RoomFaces::All)
    a.add(k.box(), floor, kCream);
  else
    a.add(*without_top(k.box()), floor, kCream);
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

namespace {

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

// The room's pieces are the same in every level and nothing edits them once made, so they
// are made once for the run (ahead, a piece a step, or by the first build) and shared by every
// build: a level's load then neither makes them again nor sends them to the GPU again.
struct RoomMeshes {
  std::shared_ptr<Mesh> shell, tub, shelf, plants;
  [[nodiscard]] bool complete() const { return plants != nullptr; }
};

RoomMeshes& room_meshes() {
  // The handle table every mesh lives in must outlive this cache: it is made first, so it is
  // destroyed after.
  static RoomMeshes& instance = []() -> RoomMeshes& {
    { const Handled first; }
    static RoomMeshes made;
    return made;
  }();
  return instance;
}

// Makes the next missing piece; true once none is missing.
bool make_next_room_mesh(RoomMeshes& m, const MeshKit& kit) {
  if (!m.shell) {
    m.shell = room_shell_mesh(kit, RoomFaces::Seen);
  } else if (!m.tub) {
    m.tub = bath_tub_mesh(kit, RoomFaces::Seen);
  } else if (!m.shelf) {
    m.shelf = shelf_and_mirror(kit);
  } else if (!m.plants) {
    m.plants = plants(kit);
  }
  return m.complete();
}

}  // namespace

bool prepare_salon_room_step() {
  RoomMeshes& m = room_meshes();
  return m.complete() || make_next_room_mesh(m, MeshKit());
}

void forget_salon_room() { room_meshes() = RoomMeshes{}; }

GameObject& build_salon_room(const MeshKit& kit) {
  RoomMeshes& meshes = room_meshes();
  while (!make_next_room_mesh(meshes, kit)) {
  }
  const auto material = toon_material(0.5f);
  GameObject& salon = create_object("Salon");
  // Travels down, away from the views (which look along -z) and a little to the left.
  GameObject& light = create_object("SalonLight", &salon);
  light.transform().set_rotation(
      glm::rotation(glm::vec3(0, 0, 1), glm::normalize(glm::vec3(-0.35f, -0.7f, -0.6f))));
  light.add_component<Light>();
  // Walls and floor read as flat colour planes.
  piece("Room", salon, meshes.shell, toon_material(-0.2f));
  piece("BathTub", salon, meshes.tub, material, SalonLayout::kBathTub);
  piece("ShelfMirror", salon, meshes.shelf, material);
  piece("Plants", salon, meshes.plants, material);
  // The sofa, the armchair, the corner plant, the wall art, the dryer corner and the
  // grooming table are the shop's items (salon_items.cpp).
  return salon;
}

}  // namespace salon::content
