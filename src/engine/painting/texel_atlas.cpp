/*
 * Turns a mesh's UV triangles into a lookup from places on its surface to the texels shown there.
 * The builder binds vertices to bones when constructed, then step() first rasterises triangles
 * into raw samples per binding and later sorts one group per call into a grid. Coverage must be
 * complete before the first grid, since the grids drop rim samples by it. Progress between calls
 * lives in Work, whose release marks the atlas complete. The mesh must be non-null and keep its
 * content until then, because the steps read it again.
 */
#include "engine/painting/texel_atlas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/triangle_texels.h"

namespace salon::engine {
namespace {

// Texels this far (in texels) outside a UV footprint are painted with their nearest surface
// point, so bilinear filtering at an island's edge never blends in unpainted texels.
constexpr float kRim = 1.0f;

// The bone a vertex follows wholly, kUnbound, or kBlended.
int vertex_binding(const Mesh& mesh, std::size_t v) {
  if (!mesh.skinned() || v >= mesh.bone_weights().size()) return AtlasGroup::kUnbound;
  const glm::vec4 w = mesh.bone_weights()[v];
  const glm::u8vec4 b = mesh.bone_indices()[v];
  const float total = w.x + w.y + w.z + w.w;
  // Weights are judged against their own total, so they need not sum to one, and a vertex with
  // practically no weight counts as unbound.
  if (total <= 1e-6f) return AtlasGroup::kUnbound;
  int best = 0;
  for (int k = 1; k < Mesh::kMaxBoneInfluences; ++k)
    if (w[k] > w[best]) best = k;
  // Other influences on the same bone count towards it.
  float on_best = 0.0f;
  for (int k = 0; k < Mesh::kMaxBoneInfluences; ++k)
    if (b[k] == b[best]) on_best += w[k];
  // Weights 0.5 and 0.5 both naming bone 3 give 3; 0.9 and 0.1 on two different bones give
  // kBlended.
  return on_best >= total * 0.999f ? int{b[best]} : AtlasGroup::kBlended;
}

// The rim flag is kept because a later triangle may still cover the texel.
struct RawSample {
  AtlasSample sample;
  bool rim;
};

// A counting sort by cell: count, turn the counts into start offsets, then place each sample. A
// group left without samples returns early and is removed in the builder's last step.
void build_grid(AtlasGroup& group, std::vector<RawSample>& raw,
                const std::vector<std::uint8_t>& covered) {
  // Rim samples of texels some triangle covers add nothing: that texel has its own point.
  std::erase_if(raw, [&](const RawSample& r) { return r.rim && covered[r.sample.texel]; });
  if (raw.empty()) return;
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (const RawSample& r : raw) {
    lo = glm::min(lo, r.sample.position);
    hi = glm::max(hi, r.sample.position);
  }
  group.bounds = {lo, hi};
  // Samples lie on a surface, so size the cells by its area: about eight samples to a cell.
  const glm::vec3 size = hi - lo;
  // Half the surface of the bounding box. For 800 samples on a flat 10 by 10 sheet, area is 100
  // and target 100, so edge is 1 and the grid 10 x 10 x 1, with eight samples to a cell.
  const float area = size.x * size.y + size.y * size.z + size.z * size.x;
  const float target = std::max(1.0f, static_cast<float>(raw.size()) / 8.0f);
  float edge = std::sqrt(area / target);
  // The area is zero when the samples share one point or lie along one axis; the longest side then
  // serves, with a floor that keeps the division below finite.
  if (!(edge > 0.0f)) edge = std::max({size.x, size.y, size.z, 1e-3f});
  for (int i = 0; i < 3; ++i) {
    group.dims[i] = std::clamp(static_cast<int>(std::ceil(size[i] / edge)), 1, 256);
    // A flat axis gets cell size 1, so cell_of never divides by zero.
    group.cell[i] = size[i] > 0.0f ? size[i] / static_cast<float>(group.dims[i]) : 1.0f;
  }
  const auto cell_of = [&](glm::vec3 p) {
    // A sample on the upper bound computes to index dims, one past the end, and is clamped into
    // the last cell.
    const glm::ivec3 c =
        glm::clamp(glm::ivec3((p - lo) / group.cell), glm::ivec3(0), group.dims - 1);
    return static_cast<std::uint32_t>((c.z * group.dims.y + c.y) * group.dims.x + c.x);
  };
  const std::size_t cells = static_cast<std::size_t>(group.dims.x) * group.dims.y * group.dims.z;
  group.cell_start.assign(cells + 1, 0);
  // Counts go one slot to the right so the running sum yields starts: counts 2, 0, 3 are stored as
  // 0, 2, 0, 3 and become 0, 2, 2, 5.
  for (const RawSample& r : raw) ++group.cell_start[cell_of(r.sample.position) + 1];
  for (std::size_t i = 0; i < cells; ++i) group.cell_start[i + 1] += group.cell_start[i];
  std::vector<std::uint32_t> next(group.cell_start.begin(), group.cell_start.end() - 1);
  group.samples.resize(raw.size());
  for (const RawSample& r : raw) group.samples[next[cell_of(r.sample.position)]++] = r.sample;
}

}  // namespace

std::uint64_t texel_atlas_key(const Mesh& mesh, int width, int height) {
  // FNV-1a over the bytes, 64 bits: a few hundred kB for the pet, well under a millisecond.
  std::uint64_t h = 14695981039346656037ull;
  const auto add = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  // The length goes in before the elements, so values moving from the end of one list to the start
  // of the next change the key.
  const auto add_list = [&add](const auto& list) {
    const std::uint64_t count = list.size();
    add(&count, sizeof count);
    add(list.data(), list.size() * sizeof(list[0]));
  };
  add(&width, sizeof width);
  add(&height, sizeof height);
  add_list(mesh.positions());
  add_list(mesh.uvs());
  add_list(mesh.indices());
  add_list(mesh.bone_indices());
  add_list(mesh.bone_weights());
  return h;
}

struct TexelAtlasBuilder::Work {
  std::vector<int> binding;                       // per vertex
  std::unordered_map<int, std::size_t> group_of;  // binding -> index
  std::vector<std::vector<RawSample>> raw;        // per group, until its grid is built
  std::size_t next_triangle = 0;                  // index into the mesh's indices
  std::size_t next_grid = 0;                      // group whose grid comes next
  bool rasterised = false;
};

TexelAtlasBuilder::TexelAtlasBuilder(std::shared_ptr<const Mesh> mesh, int width, int height)
    : mesh_(std::move(mesh)),
      atlas_(std::make_shared<TexelAtlas>()),
      work_(std::make_unique<Work>()) {
  TexelAtlas& atlas = *atlas_;
  atlas.width = width;
  atlas.height = height;
  atlas.mesh = mesh_;
  atlas.mesh_version = mesh_->version();
  atlas.content_key = texel_atlas_key(*mesh_, width, height);
  atlas.covered.assign(
      static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
      0);
  const auto& positions = mesh_->positions();
  // Without one UV per vertex, or with an empty size, there are no groups, and the first step()
  // completes the atlas.
  if (mesh_->uvs().size() != positions.size() || width <= 0 || height <= 0) {
    work_->rasterised = true;  // nothing to rasterise: an empty atlas
    return;
  }
  work_->binding.resize(positions.size());
  for (std::size_t v = 0; v < positions.size(); ++v) work_->binding[v] = vertex_binding(*mesh_, v);
}

// Defined here because unique_ptr needs the complete Work type to delete it.
TexelAtlasBuilder::~TexelAtlasBuilder() = default;

bool TexelAtlasBuilder::done() const { return !work_; }

bool TexelAtlasBuilder::step(std::size_t triangles) {
  if (!work_) return true;
  Work& w = *work_;
  TexelAtlas& atlas = *atlas_;
  if (!w.rasterised) {
    const auto& positions = mesh_->positions();
    const auto& uvs = mesh_->uvs();
    const auto& indices = mesh_->indices();
    const int width = atlas.width, height = atlas.height;
    const glm::vec2 texels(static_cast<float>(width), static_cast<float>(height));
    // At least one triangle is taken, so step(0) still makes progress.
    const std::size_t end =
        std::min(indices.size(), w.next_triangle + 3 * std::max<std::size_t>(triangles, 1));
    std::size_t t = w.next_triangle;
    std::vector<painting::TriangleTexel> reached;
    for (; t + 2 < indices.size() && t < end; t += 3) {
      const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
      if (i[0] >= positions.size() || i[1] >= positions.size() || i[2] >= positions.size())
        continue;
      // Corners bound to 2, 2 and 5 make the triangle blended; three equal bindings keep theirs.
      const int bind = w.binding[i[0]] == w.binding[i[1]] && w.binding[i[1]] == w.binding[i[2]]
                           ? w.binding[i[0]]
                           : AtlasGroup::kBlended;
      // atlas.groups and w.raw grow together and share this index. References into them are taken
      // only after the growth, which may move their elements.
      auto [it, added] = w.group_of.try_emplace(bind, atlas.groups.size());
      if (added) {
        atlas.groups.emplace_back().bone = bind;
        w.raw.emplace_back();
      }
      AtlasGroup& group = atlas.groups[it->second];
      std::vector<RawSample>& out = w.raw[it->second];
      if (bind == AtlasGroup::kBlended)
        group.vertices.insert(group.vertices.end(), std::begin(i), std::end(i));

      const glm::vec2 p[3] = {uvs[i[0]] * texels, uvs[i[1]] * texels, uvs[i[2]] * texels};
      painting::triangle_texels(p, {width, height}, kRim, reached);
      for (const painting::TriangleTexel& r : reached) {
        const auto texel = static_cast<std::uint32_t>(r.y * width + r.x);
        // Triangles sharing an edge or overlapping in UV space can reach the same texel; it is
        // counted once, though each adds its own sample.
        if (r.inside && !atlas.covered[texel]) {
          atlas.covered[texel] = 1;
          ++atlas.covered_count;
        }
        const glm::vec3& wt = r.weights;
        const glm::vec3 at =
            positions[i[0]] * wt.x + positions[i[1]] * wt.y + positions[i[2]] * wt.z;
        out.push_back({{at, texel}, !r.inside});
      }
    }
    w.next_triangle = t;
    // Fewer than three indices left over form no triangle and are ignored.
    if (t + 2 >= indices.size()) w.rasterised = true;
    return false;
  }
  // Every texel is known to be covered or not before any grid drops its rim samples.
  if (w.next_grid < atlas.groups.size()) {
    AtlasGroup& group = atlas.groups[w.next_grid];
    std::sort(group.vertices.begin(), group.vertices.end());
    group.vertices.erase(std::unique(group.vertices.begin(), group.vertices.end()),
                         group.vertices.end());
    build_grid(group, w.raw[w.next_grid], atlas.covered);
    w.raw[w.next_grid] = {};
    ++w.next_grid;
    if (w.next_grid < atlas.groups.size()) return false;
  }
  // Empty groups can go only now, as group_of and next_grid refer to groups by position.
  std::erase_if(atlas.groups, [](const AtlasGroup& g) { return g.samples.empty(); });
  work_.reset();
  return true;
}

std::shared_ptr<const TexelAtlas> TexelAtlasBuilder::finish() {
  // A quarter of the maximum leaves room for step() to multiply by three and add its position
  // without overflow.
  while (!step(std::numeric_limits<std::size_t>::max() / 4)) {
  }
  // This empties atlas_, which content_key(), width() and height() read through, so call those
  // beforehand.
  return std::move(atlas_);
}

std::shared_ptr<const TexelAtlas> build_texel_atlas(const std::shared_ptr<const Mesh>& mesh,
                                                    int width, int height) {
  return TexelAtlasBuilder(mesh, width, height).finish();
}

}  // namespace salon::engine
