/*
 * Turns the UI draw list into a View, keeping a mesh for each element between frames. build
 * collects the nodes, makes the draw commands, and gives each command a mesh from image_mesh or
 * text_mesh and a material from a reused pool. prepare_hidden runs the same mesh code for hidden
 * elements within a time budget, so both share shapes_ and quads_. The used and hidden flags
 * decide which shapes survive: one with neither is dropped at the end of either call.
 */
#include "engine/render/ui_view.h"

#include "engine/core/frame_stats.h"
#include "engine/ui/canvas_fit.h"

namespace salon::engine {
namespace {

// The UI camera sits this far in front of the canvas plane, so elements moved a little in z
// (copies placed at a 3D prop) stay inside its depth range.
constexpr float kCameraDistance = 1000.0f;

// The generation is part of the key, so a new element in a reused index does not find the old
// one's shape.
std::uint64_t key(HandleId id) { return (std::uint64_t{id.index} << 32) | id.generation; }

void set_quad(Mesh& mesh, glm::vec2 lo, glm::vec2 hi, glm::vec4 uv) {
  mesh.clear();
  mesh.set_positions(
      {{lo.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}, {hi.x, lo.y, 0.0f}});
  mesh.set_uvs({{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}});
  mesh.set_indices({0, 1, 2, 0, 2, 3});
}

}  // namespace

UIViewBuilder::UIViewBuilder(std::shared_ptr<Font> font) : font_(std::move(font)) {}

void UIViewBuilder::build(glm::ivec2 screen_size, View& view) {
  const CanvasFit fit = CanvasFit::for_screen(screen_size);
  const glm::vec2 centre = fit.to_world(glm::vec2(screen_size) * 0.5f);
  view = View{};
  view.view = view_matrix(glm::vec3(centre, -kCameraDistance), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  view.projection.orthographic = true;
  // Half the screen height in canvas units: 1920 pixels at scale 2 give 480.
  view.projection.half_height = static_cast<float>(screen_size.y) * 0.5f / fit.scale;
  view.projection.near_plane = 0.0f;
  // The canvas plane lies midway between near and far, leaving 1000 units on either side.
  view.projection.far_plane = 2.0f * kCameraDistance;
  view.clear = ClearMode::DepthOnly;

  // Cleared first, so that after the loop the flag tells this frame's shapes from leftovers.
  for (auto& [id, shape] : shapes_) shape.used = false;
  materials_used_ = 0;
  collect_ui_nodes(nodes_);
  build_ui_draw_list(nodes_, commands_);
  for (const UIDrawCommand& command : commands_) {
    const Mesh* mesh = nullptr;
    std::shared_ptr<Texture> texture;
    if (command.image) {
      mesh = &image_mesh(command);
      const Picture* picture = command.image->picture.get();
      if (picture) texture = picture->texture();
    } else if (command.text) {
      mesh = text_mesh(command);
      if (mesh) texture = font_->atlas();
    }
    if (!mesh) continue;
    Material& material = next_material();
    material.set_color(command.color);
    // Set even when null, since a reused material may still hold the texture of an earlier
    // element.
    material.set_main_texture(std::move(texture));
    DrawItem item;
    item.mesh = mesh;
    item.material = &material;
    item.model = command.model;
    view.items.push_back(item);
  }
  std::erase_if(shapes_,
                [](const auto& entry) { return !entry.second.used && !entry.second.hidden; });
  std::erase_if(quads_, [](const auto& entry) { return entry.second.expired(); });
}

bool UIViewBuilder::prepare_hidden(const Send& send, double budget_ms) {
  collect_hidden_ui_nodes(hidden_nodes_);
  build_hidden_ui_draw_list(hidden_nodes_, hidden_commands_);
  for (auto& [id, shape] : shapes_) shape.hidden = false;
  const double start = wall_ms();
  bool spent = false;
  bool all_ready = true;
  for (const UIDrawCommand& command : hidden_commands_) {
    const Component& element = command.image ? static_cast<const Component&>(*command.image)
                                             : static_cast<const Component&>(*command.text);
    if (spent) {
      // Kept for a later call, which brings it up to date if it changed.
      if (auto it = shapes_.find(key(element.handle_id())); it != shapes_.end())
        it->second.hidden = true;
      all_ready = false;
      continue;
    }
    const auto found = shapes_.find(key(element.handle_id()));
    // Noted before the mesh code runs, because that may swap the mesh or change it in place; the
    // pointer and version together reveal both.
    const Mesh* had = found != shapes_.end() ? found->second.mesh.get() : nullptr;
    const std::uint64_t had_version = had ? had->version() : 0;
    const Mesh* mesh = command.image ? &image_mesh(command) : text_mesh(command);
    shapes_[key(element.handle_id())].hidden = true;
    const bool built = mesh && (mesh != had || mesh->version() != had_version);
    const Texture* texture = nullptr;
    if (command.image && command.image->picture) texture = command.image->picture->texture().get();
    if (command.text && font_) texture = font_->atlas().get();
    const bool sent = mesh && send(*mesh, texture);
    // Checked only after real work, so elements already up to date are passed over freely and even
    // a budget of 0 gets one element done per call. The last one may overrun the budget.
    if ((built || sent) && wall_ms() - start >= budget_ms) spent = true;
  }
  // Those gone since, neither drawn nor hidden now, are let go of.
  std::erase_if(shapes_,
                [](const auto& entry) { return !entry.second.used && !entry.second.hidden; });
  std::erase_if(quads_, [](const auto& entry) { return entry.second.expired(); });
  return all_ready;
}

const Mesh& UIViewBuilder::image_mesh(const UIDrawCommand& command) {
  Shape& shape = shapes_[key(command.image->handle_id())];
  shape.used = true;
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
  if (const Picture* picture = command.image->picture.get(); picture && picture->texture()) {
    const Rect r = picture->uv_rect();
    uv = {r.x, r.y, r.x + r.width, r.y + r.height};
  }
  // A crop from 0.25 to 0.75 filled to 0.5 ends at 0.5.
  uv.z = uv.x + (uv.z - uv.x) * command.fill;  // the fill crops the picture as it crops the rect
  if (shape.mesh && shape.local_min == command.local_min && shape.local_max == command.local_max &&
      shape.uv == uv)
    return *shape.mesh;

  const auto quad_key = [](glm::vec2 lo, glm::vec2 hi, glm::vec4 crop) {
    return QuadKey{lo.x, lo.y, hi.x, hi.y, crop.x, crop.y, crop.z, crop.w};
  };
  // A count of 1 means no other image holds this quad; the weak pointers in quads_ don't count.
  // The erase must come before the shape's fields are overwritten, as they form the old key.
  if (shape.mesh && shape.mesh.use_count() == 1) {
    // Its own quad is changed in place below, so it no longer stands for the old shape.
    quads_.erase(quad_key(shape.local_min, shape.local_max, shape.uv));
  }
  shape.local_min = command.local_min;
  shape.local_max = command.local_max;
  shape.uv = uv;
  std::weak_ptr<Mesh>& same = quads_[quad_key(command.local_min, command.local_max, uv)];
  if (std::shared_ptr<Mesh> shared = same.lock()) {
    shape.mesh = std::move(shared);
    return *shape.mesh;
  }
  // A quad another image shares is never changed under it.
  if (!shape.mesh || shape.mesh.use_count() > 1) shape.mesh = std::make_shared<Mesh>();
  set_quad(*shape.mesh, command.local_min, command.local_max, uv);
  // Registers the quad for later images of the same shape. Being weak, the entry does not keep the
  // mesh alive, and expired ones are swept out by build and prepare_hidden.
  same = shape.mesh;
  return *shape.mesh;
}

const Mesh* UIViewBuilder::text_mesh(const UIDrawCommand& command) {
  if (!font_) return nullptr;
  const Text& text = *command.text;
  Shape& shape = shapes_[key(text.handle_id())];
  shape.used = true;
  // Colour is not compared: it travels in the material, so a label can fade without a new layout.
  if (shape.mesh && shape.local_min == command.local_min && shape.local_max == command.local_max &&
      shape.text == text.text && shape.font_size == text.font_size &&
      shape.alignment == text.alignment)
    return shape.mesh.get();

  if (!shape.mesh) shape.mesh = std::make_shared<Mesh>();
  const TextMetrics metrics = font_->measure(text.text, text.font_size);
  // The block of lines is centred vertically; the first baseline sits an ascent below its top.
  const float block = metrics.ascent - metrics.descent +
                      static_cast<float>(std::max(metrics.lines - 1, 0)) * metrics.line_height;
  // With ascent 20, descent -5, line height 30 and two lines, the block is 55 high. Around a
  // middle of 100 its top is at 127.5 and the first baseline at 107.5.
  const float middle = 0.5f * (command.local_min.y + command.local_max.y);
  glm::vec2 offset{command.local_min.x, middle + 0.5f * block - metrics.ascent};
  if (text.alignment == TextAlignment::Center)
    offset.x = 0.5f * (command.local_min.x + command.local_max.x - metrics.width);
  else if (text.alignment == TextAlignment::Right)
    offset.x = command.local_max.x - metrics.width;
  // Text wider than its rectangle is not cut here; when centred it overhangs both sides equally.
  const std::vector<GlyphQuad> quads = font_->layout_text(text.text, text.font_size);
  build_text_mesh(quads, offset, *shape.mesh);

  shape.local_min = command.local_min;
  shape.local_max = command.local_max;
  shape.text = text.text;
  shape.font_size = text.font_size;
  shape.alignment = text.alignment;
  return shape.mesh.get();
}

Material& UIViewBuilder::next_material() {
  // Growing a deque at its end leaves earlier materials in place, so the pointers already in the
  // view's items stay valid.
  if (materials_used_ == materials_.size()) materials_.emplace_back(ShaderKind::UI);
  return materials_[materials_used_++];
}

}  // namespace salon::engine
