#pragma once
// The scene as one camera sees it, as a View for the renderer: the enabled mesh renderers of
// active objects on layers in the camera's culling mask, in scene order, and each live
// emitter's particles as small quads facing that camera, in its colour. A run of at least
// kMinInstanceRun consecutive unskinned renderers sharing one mesh and one material (a coat of
// foam bubbles) becomes one instanced item, drawn where the run stood.

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/view.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/rendering.h"

namespace salon::engine {

// How the camera's lens and clear colour read as a view; no items.
[[nodiscard]] View camera_view(const Camera& camera);

inline constexpr std::size_t kMinInstanceRun = 16;

class SceneViewBuilder {
 public:
  SceneViewBuilder();

  // The view's items point into this builder and the scene's assets: render it before the
  // next build and before the scene changes.
  void build(const Camera& camera, View& view);

 private:
  struct ParticleBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool used = false;
  };

  void add_particles(const ParticleEmitter& emitter, const Camera& camera, View& view);
  void merge_instance_runs(View& view);

  std::deque<std::vector<glm::mat4>> poses_;      // stable addresses for the items' bone spans
  std::deque<std::vector<glm::mat4>> instances_;  // the same for the instanced items' matrices
  std::vector<DrawItem> merged_;
  std::unordered_map<std::uint64_t, ParticleBatch> particles_;  // by emitter handle
  std::unordered_set<std::uint64_t> reported_;  // renderers already reported for no material
  Material fallback_;
};

}  // namespace salon::engine
