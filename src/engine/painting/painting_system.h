#pragma once
// Mesh painting in the frame: continuous brushes paint at each physics step (those that
// sweep, along the way from where the step before left them), emitter brushes at their emitter's
// collision points in the paint phase, and coverage counters publish their count on schedule. Each
// paintable mesh gets its per-instance texture when its scene is built (objects made later, on
// first use).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/painting/texel_atlas.h"
#include "platform/painting.h"

namespace salon::engine {

class PaintingSystem : public FrameSystem {
 public:
  // One paintable mesh's painting data.
  struct State {
    Ref<PaintableMesh> owner;
    std::shared_ptr<Texture> painted;  // null: nothing to paint (reported once)
    std::shared_ptr<const Texture> original;
    std::shared_ptr<const TexelAtlas> atlas;
    // The mesh and version the atlas was matched to (the atlas may have been made from an
    // equal mesh of an earlier level).
    std::weak_ptr<const Mesh> atlas_mesh;
    std::uint64_t atlas_mesh_version = 0;
    // Texels inside the UV coverage whose alpha is at least min_alpha, one per threshold
    // a counter asked about; kept up to date at every texel write.
    struct Tally {
      int min_alpha;
      std::int64_t count;
    };
    std::vector<Tally> tallies;
  };

  // A paintable mesh as a brush meets it now: its placement and, when skinned, its pose.
  struct Target {
    State* state = nullptr;
    std::uint32_t layer_bit = 0;
    glm::mat4 local_to_world{1.0f};
    std::vector<glm::mat4> pose;  // bind to posed, in the renderer's space
    bool skinned = false;
    const Mesh* mesh = nullptr;
  };

  // The installed system, or null when no engine runs one.
  [[nodiscard]] static PaintingSystem* current();

  void scene_built() override;
  void physics_step(float step) override;
  void paint(float dt) override;
  void end_of_frame() override;

  // Makes the per-instance copy if it has none yet; null when there is nothing to paint.
  State* prepare(PaintableMesh& mesh);
  // Makes the atlas of the mesh at this texture size ahead of the scene that paints it (a
  // slice a step, through the engine's preparation), so that scene finds it made. A mesh of
  // the same content built later shares it.
  void prepare_atlas(std::shared_ptr<const Mesh> mesh, int width, int height);
  // Advances the atlas asked for first by a slice; true when none is left to make.
  bool prepare_atlas_step();
  [[nodiscard]] std::size_t atlases_in_preparation() const { return builders_.size(); }
  // Atlases a paintable mesh had to make (or finish) when it was set up: none where all were
  // made ahead.
  [[nodiscard]] std::size_t atlases_made_at_need() const { return made_at_need_; }
  // Every active, prepared paintable mesh in its current pose.
  [[nodiscard]] std::vector<Target> collect_targets();
  // Paints one splat of the brush at `centre` (world) with the ellipsoid's axes as the
  // columns of `axes` (z: the surface normal or the brush's up). Returns the texels written.
  std::size_t splat(std::span<const Target> targets, const SphereBrush& brush, glm::vec3 centre,
                    const glm::mat3& axes);
  // The exact ratio of covered texels with alpha at or above the threshold, now.
  [[nodiscard]] float ratio(State& state, float threshold);
  // Completes a count for the counter now (its created hook, and each interval); a counter
  // with nothing to count keeps its reading.
  void count_now(CoverageCounter& counter, bool report_problems = false);

  // Axes with z along the normal (x and y any fixed pair across it).
  [[nodiscard]] static glm::mat3 axes_along(glm::vec3 normal);

 private:
  // One splat on one target: the texels of each atlas group inside the brush's ellipsoid,
  // gathered with their strongest weight, then written. Returns the texels written.
  std::size_t splat_target(const Target& target, const SphereBrush& brush, glm::vec3 centre,
                           const glm::mat3& world_to_unit);
  // Adds the group's texels inside the ellipsoid to hits_, with the group placed by
  // bind_to_world.
  void gather_hits(const AtlasGroup& group, const glm::mat4& bind_to_world, glm::vec3 centre,
                   const glm::mat3& world_to_unit, float hardness, float opacity);
  // Paints, replaces or erases each gathered texel and keeps the tallies up to date.
  void write_hits(State& state, const SphereBrush& brush);
  std::shared_ptr<const TexelAtlas> atlas_for(const std::shared_ptr<const Mesh>& mesh, int width,
                                              int height);
  void refresh_atlas(State& state, const std::shared_ptr<const Mesh>& mesh);
  void keep_atlas(const std::shared_ptr<const TexelAtlas>& made);

  std::unordered_map<std::uint64_t, std::unique_ptr<State>> states_;
  std::vector<std::shared_ptr<const TexelAtlas>> atlases_;
  // Atlases asked for ahead (prepare_atlas), made a slice at a time.
  std::vector<std::unique_ptr<TexelAtlasBuilder>> builders_;
  std::size_t made_at_need_ = 0;
  // Atlases kept in all, those of live meshes included.
  static constexpr std::size_t kKeptAtlases = 6;
  // Per splat: which texels it reached, each once with its strongest weight.
  std::vector<std::uint32_t> stamp_;
  std::vector<std::uint32_t> slot_;
  std::vector<std::pair<std::uint32_t, float>> hits_;
  std::uint32_t splat_id_ = 0;

  // Where a sweeping brush's last step painted something. A tool moves once a frame while the
  // steps go on at a fixed rate, so on slow frames it jumps; the next step paints the way from
  // here, and a slow phone shaves as much of the path as a fast one.
  struct StrokeEnd {
    Ref<SphereBrush> brush;
    glm::vec3 at{0.0f};
  };
  // The stroke ends of the last physics step, the only ones a step continues from.
  std::vector<StrokeEnd> stroke_ends_;
  // Points a step paints along a stroke at most; a brush moved farther within one step
  // was put somewhere else (a tool sent back to its place), not drawn across.
  static constexpr int kMaxStrokeSplats = 24;
  // Splats along a stroke are at most this share of the brush's narrower side apart.
  static constexpr float kStrokeSpacing = 0.5f;
};

}  // namespace salon::engine
