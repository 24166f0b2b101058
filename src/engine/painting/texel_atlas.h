#pragma once
// Where each texel of a texture lies on a mesh: every texel inside the mesh's UV coverage,
// with the bind-space point it shows, grouped by how the point is skinned and indexed by a
// uniform grid, so a brush visits only the texels near it. Made once per mesh and texture
// size and shared by every instance that paints that pair.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/rendering.h"

namespace salon::engine {

struct AtlasSample {
  glm::vec3 position;   // in the mesh's bind space
  std::uint32_t texel;  // y * width + x
};

// The samples that move with one bone (or with none), or those whose vertices blend bones.
struct AtlasGroup {
  static constexpr int kUnbound = -1;  // unskinned, or bound to no bone: the mesh's own space
  static constexpr int kBlended = -2;  // corners weighted over several bones
  int bone = kUnbound;
  Bounds bounds;  // of the samples, bind space
  // The grid: cells of `cell` size from bounds.min; samples sorted by cell, cell i holding
  // samples[cell_start[i] .. cell_start[i + 1]), cells numbered x fastest.
  glm::vec3 cell{1.0f};
  glm::ivec3 dims{1};
  std::vector<std::uint32_t> cell_start;
  std::vector<AtlasSample> samples;
  // Blended groups: the vertices their triangles use, to find the blend nearest a brush.
  std::vector<std::uint32_t> vertices;
};

struct TexelAtlas {
  int width = 0;
  int height = 0;
  // 1 where a texel's centre lies inside a triangle's UV footprint; these are the counted
  // texels. A one-texel rim around each UV island is painted too (so filtering at the
  // island's edge shows no seam) but not counted.
  std::vector<std::uint8_t> covered;
  std::uint32_t covered_count = 0;
  std::vector<AtlasGroup> groups;
  // What it was made from, to notice a replaced or edited mesh.
  std::weak_ptr<const Mesh> mesh;
  std::uint64_t mesh_version = 0;
  // A digest of everything the atlas reads from the mesh, and the size: a level that builds
  // the same mesh again finds its atlas without making it anew (some 50 ms for the pet).
  std::uint64_t content_key = 0;

  [[nodiscard]] bool made_from(const std::shared_ptr<const Mesh>& m, int w, int h) const {
    return !mesh.expired() && mesh.lock() == m && m->version() == mesh_version && w == width &&
           h == height;
  }
};

// The content_key an atlas of this mesh at this size has.
[[nodiscard]] std::uint64_t texel_atlas_key(const Mesh& mesh, int width, int height);

// Rasterises every triangle's UV footprint into texels of a width × height texture.
[[nodiscard]] std::shared_ptr<const TexelAtlas> build_texel_atlas(
    const std::shared_ptr<const Mesh>& mesh, int width, int height);

// The same atlas made a few triangles at a time, so a loading screen can spread it over its
// frames: the result does not depend on how the work was cut. Holds the mesh until done.
class TexelAtlasBuilder {
 public:
  TexelAtlasBuilder(std::shared_ptr<const Mesh> mesh, int width, int height);
  ~TexelAtlasBuilder();
  TexelAtlasBuilder(const TexelAtlasBuilder&) = delete;
  TexelAtlasBuilder& operator=(const TexelAtlasBuilder&) = delete;

  // Rasterises up to `triangles` more triangles, or, once all are in, sorts one group's
  // samples into its grid. True when the atlas is complete.
  bool step(std::size_t triangles);
  [[nodiscard]] bool done() const;
  // Runs what is left, then hands the atlas over (once).
  [[nodiscard]] std::shared_ptr<const TexelAtlas> finish();

  [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  [[nodiscard]] std::uint64_t content_key() const { return atlas_->content_key; }
  [[nodiscard]] int width() const { return atlas_->width; }
  [[nodiscard]] int height() const { return atlas_->height; }

 private:
  struct Work;
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<TexelAtlas> atlas_;
  std::unique_ptr<Work> work_;
};

}  // namespace salon::engine
