#pragma once
// GL copies of CPU assets, keyed by the asset's handle. An entry is refreshed when its asset's
// version moves on and dropped once the asset is gone, so assets never touch GL themselves
// and may outlive the context. A photo drawn on the worker's context pins the entries it
// reads: a pinned entry is never changed in place, a change goes into new GL objects instead,
// and the pinned ones are freed on this context once the photo lets go of them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backend/framebuffer.h"
#include "engine/backend/gl_objects.h"
#include "platform/rendering.h"

namespace salon::engine {

inline constexpr int kMeshAttributes = 6;

struct GpuMesh {
  GlVertexArray vertex_array;  // this context's; another context builds its own (bind_mesh)
  // The same arrays plus the instance matrices, made by the first instanced draw and never
  // changed after: a software GPU builds its vertex code per vertex array layout, and one that
  // changed between draws needs code the warm-up never built.
  mutable GlVertexArray instanced_vertex_array;
  GlBuffer attributes[kMeshAttributes];
  bool has_attribute[kMeshAttributes] = {};  // else the slot reads the context's constant
  GlBuffer index_buffer;
  GLsizei index_count = 0;
  GLenum index_type = GL_UNSIGNED_SHORT;
  std::uint64_t version = 0;
  int uploads = 0;
  bool drawable = false;  // false while the mesh fails validation (reported as it turns bad)
};

struct GpuTexture {
  GlTexture texture;
  int width = 0;
  int height = 0;
  std::uint64_t version = 0;
};

struct GpuCacheStats {
  int meshes = 0;
  int textures = 0;
  int targets = 0;
  int uploads = 0;                // mesh and texture uploads since the counter was last reset
  long long texels_uploaded = 0;  // texture texels sent, over the same time
};

// Points the bound vertex array at the mesh's buffers (any context sharing them).
void bind_mesh(const GpuMesh& gpu);

class GpuCache {
 public:
  // Up to date for drawing; null when the mesh cannot be drawn. The entry stays valid until
  // the asset next changes or goes, or for as long as it is held.
  [[nodiscard]] std::shared_ptr<const GpuMesh> mesh(const Mesh& mesh);
  // Up to date; null for empty textures (drawn untextured).
  [[nodiscard]] std::shared_ptr<const GpuTexture> texture(const Texture& texture);
  // `drawn`, which holds the texture's current pixels (drawn there on the GPU), becomes its
  // copy with no upload; the copy it had, if any, goes (a held one stays with its holder).
  void adopt(const Texture& texture, GlTexture drawn);
  // The target's framebuffer, made on first use; null if GL refused it.
  [[nodiscard]] const Framebuffer* target(const RenderTarget& target);

  // Drops entries whose assets are gone.
  void sweep();
  [[nodiscard]] GpuCacheStats stats() const;
  void reset_upload_count() {
    uploads_ = 0;
    texels_uploaded_ = 0;
  }

 private:
  static std::uint64_t key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
  void upload(const Mesh& mesh, GpuMesh& gpu);
  void upload(const Texture& texture, GpuTexture& gpu);

  std::unordered_map<std::uint64_t, std::shared_ptr<GpuMesh>> meshes_;
  std::unordered_map<std::uint64_t, std::shared_ptr<GpuTexture>> textures_;
  std::unordered_map<std::uint64_t, Framebuffer> targets_;
  int uploads_ = 0;
  long long texels_uploaded_ = 0;
};

}  // namespace salon::engine
