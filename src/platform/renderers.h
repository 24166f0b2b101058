#pragma once
// Components that put meshes on screen, and the captures the game takes. A renderer's
// material() is its own copy, made on first access and reused; shared_material is the asset
// it was given ("set material").

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace salon {

class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> shared_material;

  MeshRenderer() = default;
  // A copy draws with the same material but makes its own copy on its first material() call.
  MeshRenderer(const MeshRenderer& other);

  // The renderer's own material: a private copy of shared_material on first access, which
  // then becomes shared_material. Setting shared_material afterwards hands it a new asset,
  // and the next call copies that one.
  [[nodiscard]] Material& material();

 private:
  std::shared_ptr<Material> own_material_;
};

// A mesh deformed by bones. Bone i moves with bones[i]; bind_poses[i] is the inverse of that
// bone's world placement relative to the renderer's object at bind time.
class SkinnedMeshRenderer : public ComponentOf<SkinnedMeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> shared_material;
  std::vector<Ref<GameObject>> bones;
  std::vector<glm::mat4> bind_poses;

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other);

  [[nodiscard]] Material& material();
  // Bone matrices of the current pose, in the renderer object's local space.
  [[nodiscard]] std::vector<glm::mat4> pose_matrices() const;
  // Positions and normals of the current pose, in the renderer object's local space, into
  // `into` (same triangles).
  void bake_mesh(Mesh& into) const;
  void remap_references(const ReferenceMap& map) override;

 private:
  std::shared_ptr<Material> own_material_;
};

// The scene's directional light: the first enabled Light on an active object, in scene order,
// lights every camera's view. Its light travels along the object's forward axis (+z). Without
// one, a soft light from above is used.
class Light : public ComponentOf<Light> {
 public:
  glm::vec3 color{1.0f};                   // the lit side: surface colour × this
  glm::vec3 ambient{0.74f, 0.72f, 0.84f};  // the shaded side: surface colour × this
};

namespace rendering {

// Renders the camera once into an off-screen RGBA8 target of width × height with a 24-bit
// depth buffer, whether or not the camera draws to the screen, and reads it back into a new
// texture (row 0 at the bottom). Synchronous; headless runs too. The image is opaque (alpha 1
// wherever nothing blended over the clear colour). Null when no renderer runs.
[[nodiscard]] std::shared_ptr<Texture> render_camera(const Camera& camera, int width, int height);
// The current screen image (the main camera's view and the UI) at the game's screen size,
// row 0 at the bottom, rendered now if needed. Right after a frame that built a scene it is
// the previous image, as on screen. Null when no renderer runs.
[[nodiscard]] std::shared_ptr<Texture> capture_screen();
// The same image without waiting for the GPU: the screen's views are taken as they stand now
// (drawn on the photo thread, or copied aside when this frame already drew them), and `ready`
// runs on the main thread a few frames later with the image (or null when the GPU lost it),
// in order with the camera renders. False, and `ready` never runs, when no renderer runs.
bool capture_screen_async(std::function<void(const Texture*)> ready);
// Camera renders and screen captures asked for whose image has not been handed over yet.
[[nodiscard]] std::size_t renders_in_flight();

// The same render without waiting for it: the scene is taken as it stands now and drawn on
// the photo thread (on the main thread where the driver cannot share a context). The
// texture comes back at once, width × height and opaque black, and receives the image a few
// frames later (at the latest before anything reads the screen, and before the engine shuts
// down). `ready` then runs on the main thread with that
// texture, or with null when the render failed (the texture stays black). Renders are handed
// over in the order they were asked for. Null, and `ready` never runs, when no renderer runs.
[[nodiscard]] std::shared_ptr<Texture> render_camera_async(
    const Camera& camera, int width, int height, std::function<void(const Texture*)> ready);

// Says that asynchronous camera renders of this size will follow, so what they need (the
// photo thread, the black stand-in image) is made ahead, off the main thread.
void expect_camera_renders(int width, int height);

// Builds, a slice of about budget_ms at a time, what the GPU needs before anything is drawn
// for the first time: every shader program in every drawing state. True once it is all built,
// and at once when no renderer runs. A loading screen calls it each frame, so the frames of
// play that follow pay for no build.
bool warm_up(float budget_ms);

// Sends a texture to the GPU now (nothing when it is there already, or no renderer runs), so
// that the first frame drawing it sends nothing: a loading screen's way of paying for a big
// picture of a later screen.
void upload_ahead(const Texture& texture);

// 8-bit RGBA PNG, top row first.
[[nodiscard]] std::vector<std::uint8_t> encode_png(const Texture& texture);
// Any PNG into RGBA8 (texture resized, rows bottom-up); false leaves the texture untouched.
[[nodiscard]] bool decode_png(std::span<const std::uint8_t> bytes, Texture& texture);

// Encodes the texture's pixels as PNG and replaces `path` atomically, off the main thread
// (the pixels are copied now). `written` runs on the main thread once the file is safely on
// disk (true) or could not be written (false, with the reason on the console). Saves finish
// in the order they were asked for, and the engine's shutdown waits for them.
void save_png_async(const Texture& image, const std::filesystem::path& path,
                    std::function<void(bool written)> written);

// Like save_png_async, but the file is new: written in `dir` as name_of(first), or, when
// something already has that name, as the first later number whose name is free. Nothing is
// ever replaced. `written` runs on the main thread with the number the file got, or none
// when it could not be written; failures and recoveries also go to files::save_problems().
// name_of runs on the worker and must be a plain function of the number.
void save_new_png_async(const Texture& image, const std::filesystem::path& dir, int first,
                        std::function<std::string(int)> name_of,
                        std::function<void(std::optional<int> number)> written);

struct PngLoad {
  // Files over this many pixels on a side are refused (a photo is never larger).
  int max_side = 4096;
  // When positive, the picture is shrunk until neither side exceeds it (thumbnails).
  int fit_side = 0;
};
// Reads and decodes a PNG file off the main thread; `loaded` runs on the main thread with a
// new texture, or with null when the file is missing, unreadable, not a PNG or too large
// (each but a missing file reported on the console, naming the file). Loads finish in the
// order they were asked for.
void load_png_async(const std::filesystem::path& path, PngLoad limits,
                    std::function<void(std::shared_ptr<Texture>)> loaded);
// The same, now, on the calling thread.
[[nodiscard]] std::shared_ptr<Texture> load_png(const std::filesystem::path& path, PngLoad limits);

}  // namespace rendering

}  // namespace salon
