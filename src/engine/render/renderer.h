#pragma once
// Draws views with OpenGL ES 3.0: into the game's screen, the window's own framebuffer or an
// off-screen target. Opaque items go first (near to far, depth tested); then the
// transparent and UI items in submission order, alpha blended with destination alpha kept
// (transparent ones depth tested without writing depth, UI ones with no depth test).
// Mirrored model matrices keep their front faces.

#include <memory>

#include "engine/backend/gl_objects.h"
#include "engine/render/view.h"
#include "platform/rendering.h"

namespace salon::engine {

class GlContext;
struct DrawList;

// A read-back of a target queued behind its draws: a fence says when the draws are done, so
// the main thread never waits for them, and the pixels are copied out after.
// A read-back under way in two stages, each behind a fence the frames poll: the draws, then
// the GPU's copy of the image into a pixel buffer. Reading pixels straight into memory makes
// the caller wait for the GPU (in a browser, for a whole round trip to its GPU process and
// the copy there); the buffer's contents arrive without that wait. Dies with the context
// current.
class PendingRead {
 public:
  PendingRead() = default;
  PendingRead(const PendingRead&) = delete;
  PendingRead& operator=(const PendingRead&) = delete;
  ~PendingRead();

 private:
  friend class Renderer;
  unsigned framebuffer_ = 0;
  void* fence_ = nullptr;  // a GLsync behind the stage under way
  GlBuffer pixels_;        // the copy's pixel buffer, once queued
  int width_ = 0;
  int height_ = 0;
};

struct RenderStats {
  int draw_calls = 0;  // in the last render call
  int meshes = 0;      // GL copies alive
  int textures = 0;
  int targets = 0;
  int uploads = 0;                // mesh and texture uploads in the last render call
  long long texels_uploaded = 0;  // texture texels those sent
  // Program and state combinations first met by an ordinary draw, neither warmed up nor
  // prepared with a scene: each made a software GPU build code mid-play (each is logged).
  int late_states = 0;
};

class Renderer {
 public:
  // The context must outlive the renderer and be current whenever it is used.
  explicit Renderer(GlContext& context);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Into the game's screen (context.screen_size() pixels).
  void render(const View& view);
  // The 3D scene into the screen: drawn at the context's scene size, multisampled where the
  // context has that, then resolved (and stretched) into the screen, under whatever is drawn
  // after it.
  void render_scene(const View& view);
  // Into an off-screen target, synchronously, at the target's aspect.
  void render(const View& view, const RenderTarget& target);
  // Into the window's own framebuffer at its drawable size.
  void render_to_window(const View& view);
  // Uploads the view's meshes and textures, and draws into `target` only the items whose
  // program and blending were never drawn with, so their first real draw costs no build.
  // Returns how many items it drew.
  int prepare(const View& view, const RenderTarget& target);
  // The same for the 3D scene: into the multisampled scene buffer where there is one, or the
  // window while the screen is the window (the next scene drawn clears either), else into
  // `target`, whose pixels are of the same format as the screen's own.
  int prepare_scene(const View& view, const RenderTarget& target);
  // The same for what is drawn over the scene: into the window while the screen is the
  // window, else into `target`.
  int prepare_screen(const View& view, const RenderTarget& target);
  // Does prepare()'s work ahead for every program and state it tells apart, with stand-in
  // items (instanced or not), for about budget_ms per call (at least one item); true once
  // none is left. Later prepares of real items then draw nothing.
  bool warm_up(const RenderTarget& target, double budget_ms);
  // The view's items with their GL copies made up to date and held, for drawing later or on
  // another context (see DrawList).
  void resolve(const View& view, DrawList& into);
  // A resolved list into an off-screen target.
  void render(const DrawList& list, const RenderTarget& target);
  // A GL texture holding `texture`'s current pixels (drawn on the GPU, by this context or a
  // sharing one that has finished) becomes its copy, so drawing it uploads nothing.
  void adopt_texture(const Texture& texture, GlTexture drawn);
  // Brings the texture's GL copy up to date now; true when that sent anything.
  bool upload(const Texture& texture);
  // The same for a mesh.
  bool upload(const Mesh& mesh);

  // The target's image, row 0 at the bottom: into a new texture, or into `into` (resized).
  [[nodiscard]] std::shared_ptr<Texture> read_pixels(const RenderTarget& target);
  void read_pixels(const RenderTarget& target, Texture& into);
  // Starts reading the target's image back once the draws queued so far are done, and
  // flushes, without waiting; null when the target has no framebuffer. The target must not
  // be drawn into until the read is finished.
  [[nodiscard]] std::unique_ptr<PendingRead> start_read(const RenderTarget& target);
  // Whether the image has arrived, moving the read on (the copy is queued once the draws are
  // done); never waits.
  [[nodiscard]] bool read_ready(PendingRead& read);
  // Marks the end of the work queued so far (a frame's), replacing the last mark.
  void mark_queue_end();
  // Whether the GPU has done everything queued before the last mark (true without one).
  [[nodiscard]] bool queue_end_passed() const;
  // The image, row 0 at the bottom, into `into` (resized); waits for it when not ready yet.
  // False when the GPU lost it.
  bool finish_read(PendingRead& read, Texture& into);
  // The screen's image into a target of the screen's size, queued behind the draws.
  void copy_screen(const RenderTarget& target);
  // The current screen image at the screen's pixel size, row 0 at the bottom.
  [[nodiscard]] std::shared_ptr<Texture> read_screen();
  void read_screen(Texture& into);

  [[nodiscard]] RenderStats stats() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  void* queue_end_ = nullptr;  // a GLsync: mark_queue_end's
};

}  // namespace salon::engine
