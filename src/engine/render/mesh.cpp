/*
 * Stores a mesh's vertex and index lists and what is derived from them: bounds, bone count, index
 * width and normals. Setters take a whole list, and each edit ends in changed(). They do not check
 * lists against each other, so counts may disagree while a mesh is being built; validate() judges
 * the finished result.
 */
#include <algorithm>
#include <limits>
#include <string>

#include "platform/rendering.h"

namespace salon {
namespace {

Bounds bounds_of(const std::vector<glm::vec3>& positions) {
  if (positions.empty()) return Bounds{};
  // Starts from a real point, since a zero box would wrongly include the origin.
  Bounds b{positions.front(), positions.front()};
  for (const glm::vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

}  // namespace

void Mesh::set_positions(std::vector<glm::vec3> positions) {
  positions_ = std::move(positions);
  // Bounds follow positions alone, so the other setters leave them as they are.
  bounds_ = bounds_of(positions_);
  changed();
}

void Mesh::set_normals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  changed();
}

void Mesh::set_uvs(std::vector<glm::vec2> uvs) {
  uvs_ = std::move(uvs);
  changed();
}

void Mesh::set_colors(std::vector<glm::vec4> colors) {
  colors_ = std::move(colors);
  changed();
}

void Mesh::set_indices(std::vector<std::uint32_t> indices) {
  indices_ = std::move(indices);
  changed();
}

void Mesh::set_bones(std::vector<glm::u8vec4> indices, std::vector<glm::vec4> weights) {
  bone_indices_ = std::move(indices);
  bone_weights_ = std::move(weights);
  // The count is the highest weighted bone plus one: indices (2, 7, 0, 0) with weights (1, 0, 0,
  // 0) give 3, as bone 7 carries nothing.
  bone_count_ = 0;
  for (std::size_t v = 0; v < bone_indices_.size(); ++v) {
    for (int k = 0; k < kMaxBoneInfluences; ++k) {
      // A bone with no weight is never read, so it does not count.
      const bool used = v < bone_weights_.size() && bone_weights_[v][k] != 0.0f;
      if (used) bone_count_ = std::max(bone_count_, int{bone_indices_[v][k]} + 1);
    }
  }
  changed();
}

void Mesh::clear() {
  positions_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  bone_indices_.clear();
  bone_weights_.clear();
  bounds_ = Bounds{};
  bone_count_ = 0;
  changed();
}

IndexFormat Mesh::index_format() const {
  // The limit is 65536 vertices, not 65535, because the last index is one less than the count.
  return positions_.size() <= std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1
             ? IndexFormat::UInt16
             : IndexFormat::UInt32;
}

void Mesh::recalculate_normals() {
  // Adding up all faces at a vertex smooths across them; vertices that share a position but not an
  // index keep separate normals.
  std::vector<glm::vec3> sums(positions_.size(), glm::vec3(0.0f));
  const std::size_t n = positions_.size();
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    if (a >= n || b >= n || c >= n) continue;  // validate() reports it
    // The cross product's length is twice the triangle's area: that is the weight.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    sums[a] += face;
    sums[b] += face;
    sums[c] += face;
  }
  for (glm::vec3& s : sums) {
    const float len = glm::length(s);
    // A vertex in no triangle, or whose faces cancel out, has no direction to normalise, so it
    // gets straight up instead of a division by zero.
    s = len > 1e-12f ? s / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(sums);
  changed();
}

std::string Mesh::validate() const {
  const std::size_t n = positions_.size();
  // An empty list passes, as these attributes are optional.
  auto count_mismatch = [n](std::size_t size) { return size != 0 && size != n; };
  if (count_mismatch(normals_.size())) return "normals count differs from positions count";
  if (count_mismatch(uvs_.size())) return "uvs count differs from positions count";
  if (count_mismatch(colors_.size())) return "colours count differs from positions count";
  if (count_mismatch(bone_indices_.size()) || bone_weights_.size() != bone_indices_.size())
    return "bone indices and weights need one entry per vertex each";
  if (indices_.size() % 3 != 0) return "index count is not a multiple of 3";
  // With no positions, n is 0 and the first index already fails.
  for (std::uint32_t i : indices_)
    if (i >= n)
      return "index " + std::to_string(i) + " is past the " + std::to_string(n) + " vertices";
  return {};
}

}  // namespace salon
