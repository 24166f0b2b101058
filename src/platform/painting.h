#pragma once
// Mesh painting. A PaintableMesh makes the main texture of its object's mesh or skinned
// renderer paintable: a per-instance RGBA8 copy taken when the scene is built (before any
// created hook), with the original kept for erasing. Sphere brushes paint in UV space: a
// texel is painted when its surface point, in the pose the renderer draws, lies inside the
// brush's ellipsoid (semi-axes radius × scale, z along the surface normal at the hit, or the
// brush object's up axis for a continuous brush). Every paintable mesh on the brush's
// layers whose bounds meet the volume is painted. A splat costs in proportion to the texels
// it touches, not to the texture's size. Painted textures are lost with their scene.
//
// A CoverageCounter watches one paintable texture and reports the ratio of channel A: texels
// with alpha at or above its threshold over the texels inside the mesh's UV coverage, so
// untouched opaque fur reads exactly 1. The ratio changes only when a count completes: the
// first inside the counter's created hook, then one per interval of game time; an unchanged
// texture gives a bitwise-equal ratio. An inactive counter keeps its value.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/scene.h"

namespace salon {

class Mesh;
class Texture;

class PaintableMesh : public ComponentOf<PaintableMesh> {
 public:
  // The painted copy (what the renderer draws), and the original it was taken from. Null
  // until the scene's build completes, or when the renderer has no main texture.
  [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
  [[nodiscard]] const std::shared_ptr<const Texture>& original() const { return original_; }

  // Engine side: installs the copy on the renderer's own material.
  void set_textures(std::shared_ptr<Texture> painted, std::shared_ptr<const Texture> original) {
    texture_ = std::move(painted);
    original_ = std::move(original);
  }

 private:
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<const Texture> original_;
};

enum class BrushMode {
  Paint,    // RGB mixes toward the colour by alpha × opacity × falloff
  Replace,  // the channels in `channels` mix toward the colour (the fur's alpha is cut so)
  Erase,    // mixes toward the original texel
};

class SphereBrush : public ComponentOf<SphereBrush> {
 public:
  float radius = 0.1f;    // world units, before scale
  glm::vec3 scale{1.0f};  // written by the spray's size choice
  glm::vec4 color{1.0f};
  float opacity = 1.0f;
  float hardness = 1.0f;  // 1: full strength to the edge; 0: falls off linearly from the centre
  BrushMode mode = BrushMode::Paint;
  glm::bvec4 channels{true, true, true, true};  // for Replace
  // Which paintable meshes it reaches, by their objects' layers.
  std::uint32_t paint_layers = ~0u;
  // True: paints every physics step at its object's pose, z along the object's up axis (the
  // shaver, the eraser). False: paints at every collision point of the particle emitter on
  // the same object (the spray).
  bool continuous = false;
  // With `continuous`: a step also paints the way from the point the last step painted at,
  // so a tool that jumps from frame to frame (slow frames, several steps each) leaves no gaps.
  // A step that met nothing, or a move of more than 24 half radii in one step, starts afresh.
  bool sweep_between_steps = false;
};

class CoverageCounter : public ComponentOf<CoverageCounter> {
 public:
  Ref<PaintableMesh> target;  // set in the scene
  float threshold = 0.5f;     // alpha (0..1) at or above which a texel counts as set
  float interval = 0.2f;      // seconds of game time between completed counts

  // The ratio of channel A as of the last completed count; 0 before the first.
  [[nodiscard]] float ratio_a() const { return ratio_; }

  void Awake() override;  // completes the first count

  // Engine side: publishes a completed count.
  void complete_count(float ratio, float at_time) {
    ratio_ = ratio;
    last_count_time_ = at_time;
  }
  [[nodiscard]] float last_count_time() const { return last_count_time_; }

 private:
  float ratio_ = 0.0f;
  float last_count_time_ = 0.0f;
};

namespace painting {

// Makes the atlas that paints this mesh on a width × height texture (which texel shows which
// point of the surface) ahead, a slice per preparation step (platform/preparation.h), so the
// scene whose PaintableMesh paints a mesh of the same content later does not make it.
void prepare_atlas(std::shared_ptr<const Mesh> mesh, int width, int height);

}  // namespace painting
}  // namespace salon
