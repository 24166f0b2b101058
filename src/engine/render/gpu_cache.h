#pragma once
// GL copies of CPU assets, keyed by the asset's handle. An entry is refreshed when its asset's
// version moves on and dropped once the asset is gone, so assets never touch GL themselves
// and may outlive the context.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/backend/framebuffer.h"
#include "engine/backend/gl_objects.h"
#include "platform/rendering.h"

namespace salon::engine {

struct GpuMesh {
  GlVertexArray vertex_array;
  GlBuffer attributes[6];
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
  int uploads = 0;  // mesh and texture uploads since the counter was last reset
};

class GpuCache {
 public:
  // Up to date for drawing; null when the mesh cannot be drawn.
  [[nodiscard]] const GpuMesh* mesh(const Mesh& mesh);
  // An up-to-date GL texture; empty textures give 0 (the caller binds its white one).
  [[nodiscard]] GLuint texture(const Texture& texture);
  // The target's framebuffer, made on first use; null if GL refused it.
  [[nodiscard]] const Framebuffer* target(const RenderTarget& target);

  // Drops entries whose assets are gone.
  void sweep();
  [[nodiscard]] GpuCacheStats stats() const;
  void reset_upload_count() { uploads_ = 0; }

 private:
  static std::uint64_t key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }
  void upload(const Mesh& mesh, GpuMesh& gpu);
  void upload(const Texture& texture, GpuTexture& gpu);

  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::unordered_map<std::uint64_t, Framebuffer> targets_;
  int uploads_ = 0;
};

}  // namespace salon::engine
