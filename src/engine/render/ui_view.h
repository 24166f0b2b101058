#pragma once
// The UI as a View for the renderer: an orthographic camera over the canvas (one world unit
// per reference pixel, scaled to fit the screen and centred), clearing depth only, with each
// image and text of the draw list in order. Quads and label meshes are kept per element and
// rebuilt only when their rectangle, crop or text changes. Images of the same rectangle and
// crop share one quad, so a burst of a hundred coins sends one mesh to the GPU, not a hundred.
// Those of hidden elements can be built ahead, so the frame that shows them builds nothing.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/view.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_tree.h"

namespace salon::engine {

class UIViewBuilder {
 public:
  // Without a font, texts are left out.
  explicit UIViewBuilder(std::shared_ptr<Font> font);

  // The view's items point into this builder: render it before the next build.
  void build(glm::ivec2 screen_size, View& view);
  // Builds the quads and label meshes of the elements not shown now (inactive or faded out)
  // and hands each, with the texture it would draw with (the picture's, the font's atlas), to
  // `send`, which brings their GL copies up to date (true when that sent anything); until
  // budget_ms is spent, at least one built or sent. True once every one is ready. Kept until
  // the element is gone; one changed meanwhile is built again.
  using Send = std::function<bool(const Mesh&, const Texture*)>;
  bool prepare_hidden(const Send& send, double budget_ms);

 private:
  struct Shape {
    std::shared_ptr<Mesh> mesh;
    glm::vec2 local_min{0.0f};
    glm::vec2 local_max{0.0f};
    glm::vec4 uv{0.0f};  // images: the crop drawn
    std::string text;    // texts: what was laid out, and how
    float font_size = 0.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool used = false;    // drawn by the last build
    bool hidden = false;  // found hidden by the last prepare_hidden
  };

  using QuadKey = std::array<float, 8>;  // the rectangle's corners and the crop
  const Mesh& image_mesh(const UIDrawCommand& command);
  const Mesh* text_mesh(const UIDrawCommand& command);
  Material& next_material();

  std::shared_ptr<Font> font_;
  std::vector<UINode> nodes_;
  std::vector<UIDrawCommand> commands_;
  std::vector<UINode> hidden_nodes_;  // reused by prepare_hidden
  std::vector<UIDrawCommand> hidden_commands_;
  std::unordered_map<std::uint64_t, Shape> shapes_;  // by the Image or Text's handle
  std::map<QuadKey, std::weak_ptr<Mesh>> quads_;     // the image quads alive, by shape
  std::deque<Material> materials_;                   // reused; stable addresses
  std::size_t materials_used_ = 0;
};

}  // namespace salon::engine
