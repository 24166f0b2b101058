// The room's shell and the tub are built without the faces no view of the game can show. Drawn from
// every place the game's cameras stand or pass through (the station rigs, the blends between them,
// the shop turning to each item, the turntable's track, the photo camera), the level looks
// exactly as it does with a shell built of whole parts, and the software GPU is given less.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "content/level_rigs.h"
#include "content/mesh_kit.h"
#include "content/salon_room.h"
#include "content/scenes.h"
#include "platform/camera.h"
#include "platform/renderers.h"
#include "support/engine_fixture.h"
#include "support/render_support.h"

namespace salon {
namespace {

struct View {
  std::string name;
  glm::vec3 position, target;
  float field_of_view;
};

std::vector<View> game_views() {
  using content::rig_view;
  std::vector<View> views;
  const char* rigs[] = {"menu", "table", "shop", "bath"};
  for (int i = 0; i < 4; ++i)
    views.push_back({rigs[i], rig_view(i).position, rig_view(i).target, rig_view(i).field_of_view});
  // Half way through the blends the station changes make.
  const auto between = [&](int a, int b) {
    const content::RigView &from = rig_view(a), &to = rig_view(b);
    views.push_back({std::string(rigs[a]) + "-" + rigs[b], (from.position + to.position) / 2.0f,
                     (from.target + to.target) / 2.0f,
                     (from.field_of_view + to.field_of_view) / 2.0f});
  };
  between(content::rig::kMenu, content::rig::kTable);
  between(content::rig::kMenu, content::rig::kUpgrade);
  between(content::rig::kTable, content::rig::kBath);
  between(content::rig::kBath, content::rig::kTable);
  // The turntable's track in front of the pet, its ends and its middle.
  const glm::vec3 c = content::SalonLayout::kPetFeet + glm::vec3(0.0f, 1.0f, 0.0f);
  for (const glm::vec3 at : {glm::vec3(-2.4f, 0.0f, 2.0f), glm::vec3(0.0f, 0.2f, 2.9f),
                             glm::vec3(2.4f, 0.0f, 2.0f), glm::vec3(-1.2f, 0.1f, 2.45f)})
    views.push_back({"turntable", c + at, content::SalonLayout::kPetCentre, 44.0f});
  return views;
}

class RoomFacesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    render = test::install_render_system(*engine);
    content::register_scenes(engine->scene_list());
    engine->start(content::kFirstLevelScene);
    run_frames(1);
  }

  // Where each of the shop's items stands: the shop's view turns to look at it.
  static std::vector<View> shop_item_views() {
    std::vector<View> views;
    const content::RigView& shop = content::rig_view(content::rig::kUpgrade);
    for (const char* item :
         {"GroomingTable", "DryerCorner", "Sofa", "Armchair", "CornerPlant", "WallArt"}) {
      GameObject* o = find_object(item);
      EXPECT_NE(o, nullptr) << item;
      if (o)
        views.push_back({std::string("shop at ") + item, shop.position, o->transform().position(),
                         shop.field_of_view});
    }
    return views;
  }

  std::vector<std::shared_ptr<Texture>> draw(const std::vector<View>& views, Camera& camera) {
    std::vector<std::shared_ptr<Texture>> images;
    for (const View& v : views) {
      camera.transform().set_position_and_rotation(
          v.position, glm::quatLookAtLH(glm::normalize(v.target - v.position), {0, 1, 0}));
      camera.field_of_view = v.field_of_view;
      images.push_back(rendering::render_camera(camera, kWidth, kHeight));
    }
    // The photo camera as the level placed it, framing the dog for the after photo.
    images.push_back(rendering::render_camera(*photo(), kWidth, kHeight));
    return images;
  }

  static Camera* photo() {
    GameObject* o = find_object("PhotoCamera");
    return o ? o->get_component<Camera>() : nullptr;
  }

  struct Difference {
    int pixels = 0;
    int background = 0;  // of them, where the first image shows the camera's clear colour
  };
  static Difference differing_pixels(const Texture& a, const Texture& b, glm::u8vec4 clear) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          ++d.pixels;
          d.background += a.pixel(x, y) == clear ? 1 : 0;
        }
    return d;
  }

  static double surface_area(const Mesh& mesh) {
    const auto& p = mesh.positions();
    const auto& idx = mesh.indices();
    double area = 0.0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
      area += 0.5 * glm::length(glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]));
    return area;
  }

  static constexpr int kWidth = 360, kHeight = 640;
  engine::RenderSystem* render = nullptr;
};

TEST_F(RoomFacesTest, EveryViewOfTheGameLooksAsWithWholeParts) {
  ASSERT_NE(render, nullptr);
  ASSERT_NE(photo(), nullptr);
  GameObject* room = find_object("Room");
  ASSERT_NE(room, nullptr);
  ASSERT_NE(find_object("BathTub"), nullptr);
  auto& shell = *room->get_component<MeshRenderer>();
  // The pet off the table, so more of the floor and the rug shows.
  find_object("Dog")->set_active(false);
  GameObject& eye = create_object("CheckCamera");
  Camera& camera = eye.add_component<Camera>();
  camera.near_clip = 0.1f;
  camera.far_clip = 60.0f;

  std::vector<View> views = game_views();
  for (View& v : shop_item_views()) views.push_back(std::move(v));
  const auto seen = draw(views, camera);
  const content::MeshKit kit;
  const std::shared_ptr<Mesh> built = shell.mesh;
  shell.mesh = content::room_shell_mesh(kit, content::RoomFaces::All);
  find_object("BathTub")->get_component<MeshRenderer>()->mesh =
      content::bath_tub_mesh(kit, content::RoomFaces::All);
  const auto whole = draw(views, camera);

  // Where two faces cut through each other (a tile through the grout, the rug's middle
  // through its border), which one a pixel on the line shows is the depth buffer's rounding,
  // and a plane split into other triangles rounds a little differently: a few such pixels
  // may change. A face missing in view opens a hole of many.
  const glm::u8vec4 clear(glm::round(camera.clear_color * 255.0f));
  constexpr int kRoundingPixels = 12;
  ASSERT_EQ(seen.size(), whole.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    ASSERT_TRUE(seen[i] && whole[i]);
    const std::string name = i < views.size() ? views[i].name : "photo camera";
    const Difference d = differing_pixels(*seen[i], *whole[i], clear);
    EXPECT_LE(d.pixels, kRoundingPixels) << name;
    EXPECT_EQ(d.background, 0) << name;
  }
  // And the shell leaves out a good share of the surface: the floor's base, the walls behind
  // the tile band, the grout behind the tiles, the rug's hidden middle.
  EXPECT_LT(surface_area(*built), 0.8 * surface_area(*shell.mesh));
}

}  // namespace
}  // namespace salon
