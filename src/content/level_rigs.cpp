#include "content/level_rigs.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/salon_room.h"
#include "game/photos/screenshot_handler.h"
#include "platform/ui.h"

namespace salon::content {
namespace {

constexpr float kAspect = kUIReferenceSize.x / kUIReferenceSize.y;  // portrait phone

const std::array<RigView, 4> kViews = {{
    // 0 menu: the salon wide, the dog in the middle of the screen.
    {{0.0f, 2.2f, 5.3f}, {0.0f, 1.35f, 0.0f}, 52.0f},
    // 1 grooming table close-up.
    {{0.0f, 1.8f, 2.95f}, {0.0f, 1.22f, 0.05f}, 42.0f},
    // 2 upgrade: from the front right, the sofa, dryer, shelf and plants in view.
    {{3.2f, 3.7f, 6.4f}, {-1.9f, 0.5f, -1.2f}, 58.0f},
    // 3 bath: from the front left, the tub behind the dog.
    {{-1.55f, 2.0f, 2.7f}, {0.25f, 1.1f, -0.35f}, 46.0f},
}};

// The rig camera's forward, right and up axes.
struct Axes {
  glm::vec3 forward, right, up;
};
Axes axes(const RigView& v) {
  const glm::quat q = v.rotation();
  return {q * glm::vec3(0, 0, 1), q * glm::vec3(1, 0, 0), q * glm::vec3(0, 1, 0)};
}

}  // namespace

glm::quat RigView::rotation() const {
  // Left-handed: +z looks at the target, +x is screen right, world up stays up.
  return glm::quatLookAtLH(glm::normalize(target - position), glm::vec3(0, 1, 0));
}

glm::vec2 RigView::canvas_point(glm::vec3 world) const {
  const Axes a = axes(*this);
  const glm::vec3 d = world - position;
  const float depth = glm::dot(d, a.forward);
  const float t = std::tan(glm::radians(field_of_view) * 0.5f);
  const float u = glm::dot(d, a.right) / (depth * t * kAspect);
  const float v = glm::dot(d, a.up) / (depth * t);
  return (glm::vec2(u, v) * 0.5f + 0.5f) * kUIReferenceSize;
}

glm::vec3 RigView::world_point(glm::vec2 canvas, float depth) const {
  const Axes a = axes(*this);
  const glm::vec2 uv = canvas / kUIReferenceSize * 2.0f - 1.0f;
  const float t = std::tan(glm::radians(field_of_view) * 0.5f);
  return position + a.forward * depth + a.right * (uv.x * depth * t * kAspect) +
         a.up * (uv.y * depth * t);
}

const RigView& rig_view(int number) { return kViews.at(static_cast<std::size_t>(number)); }

LevelCameras build_level_cameras(glm::vec3 pet_feet) {
  LevelCameras cams;
  GameObject& main = create_object("MainCamera");
  auto& camera = main.add_component<Camera>();
  camera.is_main = true;
  camera.near_clip = 0.1f;
  camera.far_clip = 60.0f;
  const RigView& first = rig_view(rig::kMenu);
  main.transform().set_position_and_rotation(first.position, first.rotation());
  camera.field_of_view = first.field_of_view;
  auto& brain = main.add_component<CameraBrain>();
  brain.default_blend = {1.0f, BlendCurve::EaseInOut};
  cams.main = &camera;

  const char* names[] = {"MenuRig", "TableRig", "UpgradeRig", "BathRig"};
  GameObject& rigs = create_object("CameraRigs");
  for (int i = 0; i < 4; ++i) {
    const RigView& v = rig_view(i);
    GameObject& o = create_object(names[i], &rigs);
    o.transform().set_position_and_rotation(v.position, v.rotation());
    auto& r = o.add_component<CameraRig>();
    r.field_of_view = v.field_of_view;
    r.near_clip = 0.1f;
    r.far_clip = 60.0f;
    r.set_priority(i == rig::kMenu ? 11 : 10);
    cams.rigs.push_back(&r);
  }
  // The shop's view turns towards each item it sells, following this point; it starts on the
  // view's own target, so the shop opens on the overview.
  GameObject& focus = create_object("ShopViewFocus", &rigs);
  focus.transform().set_position(rig_view(rig::kUpgrade).target);
  cams.rigs[rig::kUpgrade]->look_at = &focus;
  cams.shop_focus = &focus;

  // The photo camera rides a pivot at the dog's feet and looks back at the dog's face; the
  // dressing set-up moves it to its framing, which is also where it starts.
  GameObject& pivot = create_object("PhotoCameraPivot");
  pivot.transform().set_position(pet_feet);
  GameObject& photo = create_object("PhotoCamera", &pivot);
  photo.transform().set_local_euler_angles({10.5f, 180.0f, 1.0f});
  photo.transform().set_local_position({0.002f, 0.9f, 2.36f});
  auto& photo_camera = photo.add_component<Camera>();
  photo_camera.field_of_view = 40.0f;
  photo_camera.near_clip = 0.1f;
  photo_camera.far_clip = 40.0f;
  photo_camera.clear_color = glm::vec4(0.75f, 0.91f, 0.86f, 1.0f);
  cams.photo = &photo_camera;
  cams.photographer = &photo.add_component<ScreenshotHandler>();
  return cams;
}

}  // namespace salon::content
