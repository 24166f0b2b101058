#pragma once
// The level's cameras: the main camera with its rig brain (1 s eased blends), the four fixed
// rigs the state set-ups switch between, and the photo camera on a pivot at the dog's feet.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/camera.h"
#include "platform/camera_rigs.h"
#include "platform/scene.h"

namespace salon {
class ScreenshotHandler;
}

namespace salon::content {

// A fixed view: where the camera stands, what it looks at, its vertical field of view.
struct RigView {
  glm::vec3 position;
  glm::vec3 target;
  float field_of_view;

  [[nodiscard]] glm::quat rotation() const;
  // Reference-canvas pixels (origin bottom left) of a world point seen from this view.
  [[nodiscard]] glm::vec2 canvas_point(glm::vec3 world) const;
  // The world point at canvas pixel `canvas` and `depth` along the view's forward axis.
  [[nodiscard]] glm::vec3 world_point(glm::vec2 canvas, float depth) const;
};

// Rig numbers as the state set-ups use them.
namespace rig {
inline constexpr int kMenu = 0;
inline constexpr int kTable = 1;
inline constexpr int kUpgrade = 2;
inline constexpr int kBath = 3;
}  // namespace rig

// The views, by rig number.
[[nodiscard]] const RigView& rig_view(int number);

struct LevelCameras {
  Camera* main = nullptr;
  std::vector<CameraRig*> rigs;      // by rig number
  GameObject* shop_focus = nullptr;  // what the upgrade rig looks at; a purchase moves it
  Camera* photo = nullptr;
  ScreenshotHandler* photographer = nullptr;
};

LevelCameras build_level_cameras(glm::vec3 pet_feet);

}  // namespace salon::content
