// The platform's capture and PNG calls, over the installed render system.

#include "engine/render/png_codec.h"
#include "engine/render/render_system.h"
#include "platform/renderers.h"

namespace salon::rendering {

std::shared_ptr<Texture> render_camera(const Camera& camera, int width, int height) {
  auto* system = engine::RenderSystem::current();
  return system ? system->render_camera(camera, width, height) : nullptr;
}

std::shared_ptr<Texture> capture_screen() {
  auto* system = engine::RenderSystem::current();
  return system ? system->capture_screen() : nullptr;
}

std::vector<std::uint8_t> encode_png(const Texture& texture) { return engine::encode_png(texture); }

bool decode_png(std::span<const std::uint8_t> bytes, Texture& texture) {
  return engine::decode_png(bytes, texture);
}

}  // namespace salon::rendering
