// The platform's capture and PNG calls, over the installed render system and the engine's
// background jobs.

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/files/atomic_write.h"
#include "engine/files/read_file.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_system.h"
#include "platform/helper_threads.h"
#include "platform/log.h"
#include "platform/renderers.h"

namespace salon::rendering {
namespace {

// Rows a frame compresses when a photo is encoded on the main thread: 1024 rows take 16
// frames, each a few milliseconds in the page.
constexpr int kInlineStripRows = 64;

// What a load found, carried from the worker to the main thread (textures are handles, so
// only the main thread makes them).
struct LoadResult {
  engine::PngImage image;
  bool ok = false;
  bool missing = false;
  std::string why;
};

// Works only from its arguments, so it runs equally on the jobs' worker and on the caller's thread
// in load_png. When reading fails, missing keeps an absent file apart from the other failures,
// which finish_load logs.
LoadResult load(const std::filesystem::path& path, PngLoad limits) {
  LoadResult r;
  engine::ReadOutcome read = engine::read_file(path);
  if (!read.bytes) {
    r.missing = read.missing();
    r.why = read.why;
    return r;
  }
  engine::PngDecodeOptions options;
  options.max_side = std::min(limits.max_side, Texture::kMaxSize);
  options.fit_side = limits.fit_side;
  r.ok = engine::decode_png(*read.bytes, r.image, options, r.why);
  return r;
}

// The second half of a load: null on failure, with a warning unless the file was simply absent.
// The pixels are moved out of r, so call it once per result.
std::shared_ptr<Texture> finish_load(LoadResult& r, const std::filesystem::path& path) {
  if (!r.ok) {
    if (!r.missing) log::warn("picture " + path.string() + " not shown: " + r.why);
    return nullptr;
  }
  auto texture = std::make_shared<Texture>();
  texture->assign(r.image.width, r.image.height, std::move(r.image.rgba));
  return texture;
}

}  // namespace

std::shared_ptr<Texture> render_camera(const Camera& camera, int width, int height) {
  auto* system = engine::RenderSystem::current();
  return system ? system->render_camera(camera, width, height) : nullptr;
}

// With no render system the result is null and ready is dropped without being called, so a caller
// must check the result before waiting for the callback.
std::shared_ptr<Texture> render_camera_async(const Camera& camera, int width, int height,
                                             std::function<void(const Texture*)> ready) {
  auto* system = engine::RenderSystem::current();
  return system ? system->render_camera_async(camera, width, height, std::move(ready)) : nullptr;
}

void expect_camera_renders(int width, int height) {
  if (auto* system = engine::RenderSystem::current()) system->expect_camera_renders(width, height);
}

// True with no render system, so a caller repeating this until it returns true also stops when
// there is nothing to warm up.
bool warm_up(float budget_ms) {
  engine::RenderSystem* system = engine::RenderSystem::current();
  return !system || system->warm_up(budget_ms);
}

void upload_ahead(const Texture& texture) {
  if (engine::RenderSystem* system = engine::RenderSystem::current()) system->upload_ahead(texture);
}

std::size_t renders_in_flight() {
  const engine::RenderSystem* system = engine::RenderSystem::current();
  return system ? system->captures_in_flight() : 0;
}

// False with no render system, and ready is then dropped uncalled.
bool capture_screen_async(std::function<void(const Texture*)> ready) {
  engine::RenderSystem* system = engine::RenderSystem::current();
  return system && system->capture_screen_async(std::move(ready));
}

std::shared_ptr<Texture> capture_screen() {
  auto* system = engine::RenderSystem::current();
  return system ? system->capture_screen() : nullptr;
}

std::vector<std::uint8_t> encode_png(const Texture& texture) { return engine::encode_png(texture); }

bool decode_png(std::span<const std::uint8_t> bytes, Texture& texture) {
  return engine::decode_png(bytes, texture);
}

// Copies the pixels before returning, so the caller may change or release image at once. The job
// fills the shared Save and the completion reads its outcome; both closures hold it, so neither
// depends on the other's lifetime.
void save_png_async(const Texture& image, const std::filesystem::path& path,
                    std::function<void(bool)> written) {
  struct Save {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    engine::WriteOutcome outcome;
  };
  auto save = std::make_shared<Save>();
  save->pixels.assign(image.pixels().begin(), image.pixels().end());
  save->width = image.width();
  save->height = image.height();
  engine::Engine::current().jobs().submit(
      [save, path] {
        const auto png = engine::encode_png(save->pixels, save->width, save->height);
        // Leaving before the write keeps a file already at path as it was when encoding fails.
        if (png.empty()) {
          save->outcome.why = "the picture could not be encoded";
          return;
        }
        save->outcome = engine::write_file_atomically(path, png);
      },
      [save, path, written = std::move(written)] {
        if (!save->outcome.ok)
          log::warn("could not save " + path.string() + " (" + save->outcome.why + ")");
        if (written) written(save->outcome.ok);
      });
}

// Encodes a copy of the pixels and writes it under a numbered name, starting from first. name_of
// goes to the write inside the job and is called again for the completion's messages, so it must
// own what it reads and give the same name for the same number.
void save_new_png_async(const Texture& image, const std::filesystem::path& dir, int first,
                        std::function<std::string(int)> name_of,
                        std::function<void(std::optional<int>)> written) {
  struct Save {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    engine::NewFileOutcome outcome;
  };
  auto save = std::make_shared<Save>();
  save->pixels.assign(image.pixels().begin(), image.pixels().end());
  save->width = image.width();
  save->height = image.height();
  const auto write = [save, dir, first, name_of](const std::vector<std::uint8_t>& png) {
    if (png.empty()) {
      save->outcome.why = "the picture could not be encoded";
      return;
    }
    save->outcome = engine::write_new_file(dir, first, name_of, png);
  };
  std::function<bool()> steps;
  if (helper_threads_allowed()) {
    // On the worker, with the strips on helper threads at once.
    steps = [save, write] {
      write(engine::encode_png(save->pixels, save->width, save->height));
      return true;
    };
  } else {
    // On the main thread a strip per frame, small enough not to be felt, then the write.
    const auto strips = static_cast<std::size_t>(std::max(1, save->height / kInlineStripRows));
    auto encoder =
        std::make_shared<engine::PngStepEncoder>(save->pixels, save->width, save->height, strips);
    steps = [save, encoder, write] {
      // The call in which step() reports the end also writes the file. Capturing save beside the
      // encoder keeps the pixels it was built from alive.
      if (!encoder->step()) return false;
      write(encoder->take());
      return true;
    };
  }
  engine::Engine::current().jobs().submit_steps(
      std::move(steps), [save, dir, first, name_of, written = std::move(written)] {
        const engine::NewFileOutcome& outcome = save->outcome;
        if (outcome.taken > 0 && outcome.number) {
          log::warn(std::to_string(outcome.taken) + " photo name(s) from \"" + name_of(first) +
                    "\" on were already taken in " + dir.string() + "; saved as \"" +
                    name_of(*outcome.number) + "\" instead");
        }
        engine::SaveProblems* problems = engine::services().save_problems;
        // A number means the photo has its file, so it counts as saved even when ok is false, with
        // only a log line. Without one it is reported both as a failure and as a lost photo.
        if (outcome.number) {
          if (!outcome.ok) log::warn("photo saved, but " + outcome.why);
          if (problems) problems->saved(files::SaveKind::photo);
        } else {
          log::warn("could not save a photo in " + dir.string() + " (" + outcome.why + ")");
          if (problems) {
            problems->failed(files::SaveKind::photo, engine::player_reason(outcome.error));
            problems->photo_lost();
          }
        }
        if (written) written(outcome.number);
      });
}

// The job reads and decodes into the shared result, and the completion makes the texture from it.
// loaded gets null for an absent file as well as for a broken one.
void load_png_async(const std::filesystem::path& path, PngLoad limits,
                    std::function<void(std::shared_ptr<Texture>)> loaded) {
  auto result = std::make_shared<LoadResult>();
  engine::Engine::current().jobs().submit([result, path, limits] { *result = load(path, limits); },
                                          [result, path, loaded = std::move(loaded)] {
                                            // Runs even when loaded is empty, so a broken picture
                                            // is still logged.
                                            auto texture = finish_load(*result, path);
                                            if (loaded) loaded(std::move(texture));
                                          });
}

// Does both halves on the calling thread, so it waits for the disk and the decoding, and belongs
// on the main thread because it makes a texture.
std::shared_ptr<Texture> load_png(const std::filesystem::path& path, PngLoad limits) {
  LoadResult r = load(path, limits);
  return finish_load(r, path);
}

}  // namespace salon::rendering
