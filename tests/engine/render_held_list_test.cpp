// Resolved draw lists: what a held list draws stays as it was when resolved, and the photo
// thread draws a list as the main thread does, or hands it back undrawn when it has no context.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/backend/worker_gl_context.h"
#include "engine/render/draw_list.h"
#include "engine/render/photo_worker.h"
#include "render_fixture.h"

namespace salon::engine::testing {
namespace {

constexpr glm::u8vec4 kGold{255, 200, 60, 255};
constexpr glm::u8vec4 kBlue{30, 50, 230, 255};

class HeldListTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    paint = std::make_shared<Texture>(2, 2, kGold);
    material = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1.0f));
    material->set_main_texture(paint);
    quad = make_quad();
    view = camera_at({0, 0, -3});
    view.items.push_back(item(*quad, *material));
  }

  // A quad filling the view, textured with `image`, drawn and read back at its size.
  std::shared_ptr<Texture> draw_image(const std::shared_ptr<Texture>& image) {
    auto textured = std::make_shared<Material>(ShaderKind::Unlit, glm::vec4(1.0f));
    textured->set_main_texture(image);
    auto square = make_quad();
    View flat = camera_at({0, 0, -3});
    flat.projection.orthographic = true;
    flat.projection.half_height = 0.5f;
    flat.items.push_back(item(*square, *textured));
    return draw(flat, image->width());
  }

  std::shared_ptr<Texture> paint;
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> quad;
  View view;
};

TEST_F(HeldListTest, AHeldListKeepsTheTextureAndMeshItWasResolvedWith) {
  DrawList held;
  renderer().resolve(view, held);
  paint->fill(kBlue);
  std::vector<glm::vec3> moved = quad->positions();
  for (glm::vec3& p : moved) p.y += 5.0f;  // out of sight
  quad->set_positions(moved);
  const auto now = draw(view);  // uploads both changes
  EXPECT_TRUE(near_color(now->pixel(32, 32), to_u8(view.clear_color)));

  RenderTarget target(64, 64);
  renderer().render(held, target);
  EXPECT_TRUE(near_color(renderer().read_pixels(target)->pixel(32, 32), kGold))
      << "the held copies were not changed in place";
  held.clear();
  // Once let go of, the next resolve draws the changes.
  paint->fill(kGold);
  EXPECT_TRUE(near_color(draw(view)->pixel(32, 32), to_u8(view.clear_color)));
}

// A paint stroke sends the GPU only the box it wrote, unless a held list still reads the
// texture: that copy stays as it was, and the current one is a whole new copy.
TEST_F(HeldListTest, ABoxEditSendsOnlyTheBoxAndNeverChangesAHeldCopy) {
  paint->resize(8, 8);
  paint->fill(kGold);
  (void)draw(view);
  const auto paint_box = [&](TexelRect box, glm::u8vec4 colour) {
    auto px = paint->edit_pixels(box);
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x)
        std::memcpy(&px[(static_cast<std::size_t>(y) * 8 + x) * 4], &colour, 4);
  };
  paint_box({2, 2, 6, 6}, kBlue);
  auto image = draw(view);
  EXPECT_EQ(renderer().stats().texels_uploaded, 16);
  EXPECT_TRUE(near_color(image->pixel(32, 32), kBlue)) << "the box reached the GPU";

  DrawList held;
  renderer().resolve(view, held);
  paint_box({3, 3, 5, 5}, kGold);
  image = draw(view);
  EXPECT_EQ(renderer().stats().texels_uploaded, 64) << "held: a fresh copy, all of it";
  EXPECT_TRUE(near_color(image->pixel(32, 32), kGold));
  RenderTarget target(64, 64);
  renderer().render(held, target);
  EXPECT_TRUE(near_color(renderer().read_pixels(target)->pixel(32, 32), kBlue))
      << "the held copy was not changed in place";
  held.clear();

  // Two strokes in one frame go as one box.
  paint_box({0, 0, 1, 1}, kBlue);
  paint_box({1, 1, 3, 2}, kBlue);
  (void)draw(view);
  EXPECT_EQ(renderer().stats().texels_uploaded, 6);
}

TEST_F(HeldListTest, ThePhotoThreadDrawsAListAsTheMainThreadDoes) {
  PhotoWorker worker(current_context_source());
  auto job = std::make_shared<PhotoWorker::Job>();
  job->width = job->height = 64;
  renderer().resolve(view, job->lists.emplace_back());
  worker.submit(job);
  worker.wait(*job);
  ASSERT_TRUE(job->rendered) << job->error;
  const auto here = draw(view);
  EXPECT_TRUE(std::ranges::equal(job->pixels, here->pixels()));
  EXPECT_TRUE(near_color(here->pixel(32, 32), kGold));

  context().make_current();
  job.reset();
  worker.collect();
}

// A photo shown in the game is drawn from the texture the worker drew it into: the frame that
// shows it sends the GPU nothing, and what it shows is the photo, not an older image.
TEST_F(HeldListTest, AKeptTextureShowsThePhotoWithoutAnUpload) {
  PhotoWorker worker(current_context_source());
  auto job = std::make_shared<PhotoWorker::Job>();
  job->width = job->height = 64;
  job->keep_texture = true;
  renderer().resolve(view, job->lists.emplace_back());
  worker.submit(job);
  worker.wait(*job);
  ASSERT_TRUE(job->rendered) << job->error;
  ASSERT_TRUE(job->texture) << "the drawn texture came back";

  // What the cache held for this texture before (a stand-in of the same size) goes.
  auto photo = std::make_shared<Texture>(64, 64, glm::u8vec4(0, 0, 0, 255));
  (void)draw_image(photo);
  context().make_current();
  photo->assign(64, 64, job->pixels);
  renderer().adopt_texture(*photo, std::move(job->texture));
  const auto shown = draw_image(photo);
  EXPECT_EQ(renderer().stats().texels_uploaded, 0) << "drawn from the worker's texture";
  EXPECT_TRUE(std::ranges::equal(shown->pixels(), job->pixels));
  EXPECT_TRUE(near_color(shown->pixel(32, 32), kGold));

  // A later change to the photo's pixels is sent as for any texture.
  photo->fill(kBlue);
  EXPECT_TRUE(near_color(draw_image(photo)->pixel(32, 32), kBlue));
  EXPECT_EQ(renderer().stats().texels_uploaded, 64 * 64);

  job.reset();
  worker.collect();
}

// Whether the job is done within `time`.
bool done_within(PhotoWorker& worker, const PhotoWorker::Job& job, std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (!worker.done(job)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// In a window the photo shares the rasterizer with the frames on screen: it starts after the
// next frame is presented and draws one band a frame, and its image is the same as one drawn
// whole. A job someone waits for is drawn straight through.
TEST_F(HeldListTest, APacedPhotoDrawsABandEachFramePresentedIntoTheSameImage) {
  using namespace std::chrono_literals;
  PhotoWorker worker(current_context_source());
  auto job = std::make_shared<PhotoWorker::Job>();
  job->width = job->height = 64;
  renderer().resolve(view, job->lists.emplace_back());
  worker.submit(job, true);
  EXPECT_FALSE(done_within(worker, *job, 200ms)) << "drawn before any frame was presented";
  for (int band = 1; band < PhotoWorker::kBands; ++band) {
    worker.frame_presented();
    std::this_thread::sleep_for(100ms);  // time for more than one band, if it took more
  }
  EXPECT_FALSE(worker.done(*job)) << "a band short";
  worker.frame_presented();
  ASSERT_TRUE(done_within(worker, *job, 10s));
  ASSERT_TRUE(job->rendered) << job->error;
  const auto here = draw(view);
  EXPECT_TRUE(std::ranges::equal(job->pixels, here->pixels()));

  auto waited = std::make_shared<PhotoWorker::Job>();
  waited->width = waited->height = 64;
  renderer().resolve(view, waited->lists.emplace_back());
  worker.submit(waited, true);
  worker.wait(*waited);  // with no frame presented
  ASSERT_TRUE(waited->rendered) << waited->error;
  EXPECT_TRUE(std::ranges::equal(waited->pixels, here->pixels()));

  context().make_current();
  job.reset();
  waited.reset();
  worker.collect();
}

// What the worker has ready, within a few seconds.
PhotoWorker::Blank blank_when_ready(PhotoWorker& worker, int width, int height) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    PhotoWorker::Blank blank = worker.take_blank(width, height);
    if (!blank.pixels.empty() || std::chrono::steady_clock::now() > deadline) return blank;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(PhotoPlaceholder, TheWorkerKeepsAnOpaqueBlackImageOfTheAskedSizeReady) {
  PhotoWorker worker(SharedContextSource{});  // blanks need no context
  worker.prepare_blank(64, 48);
  const std::vector<std::uint8_t> blank = blank_when_ready(worker, 64, 48).pixels;
  ASSERT_EQ(blank.size(), 64u * 48u * 4u);
  for (std::size_t i = 0; i < blank.size(); ++i)
    ASSERT_EQ(blank[i], i % 4 == 3 ? 255 : 0) << "opaque black, byte " << i;
  EXPECT_EQ(blank_when_ready(worker, 64, 48).pixels.size(), blank.size()) << "and the next one";
  EXPECT_TRUE(worker.take_blank(48, 64).pixels.empty()) << "none of a size never asked for";
  EXPECT_EQ(blank_when_ready(worker, 48, 64).pixels.size(), blank.size()) << "until asked";
}

// With a context the stand-in comes with its GPU copy, so showing it uploads nothing either.
TEST_F(HeldListTest, TheStandInsTextureIsOpaqueBlackAndNeedsNoUpload) {
  PhotoWorker worker(current_context_source());
  worker.prepare_blank(32, 32);
  PhotoWorker::Blank blank = blank_when_ready(worker, 32, 32);
  ASSERT_EQ(blank.pixels.size(), 32u * 32u * 4u);
  ASSERT_TRUE(blank.texture);
  context().make_current();
  auto stand_in = std::make_shared<Texture>();
  stand_in->assign(32, 32, std::move(blank.pixels));
  renderer().adopt_texture(*stand_in, std::move(blank.texture));
  const auto shown = draw_image(stand_in);
  EXPECT_EQ(renderer().stats().texels_uploaded, 0);
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 5) ASSERT_EQ(shown->pixel(x, y), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(HeldListTest, WithoutASharedContextTheJobComesBackUndrawnWithTheReason) {
  PhotoWorker worker(SharedContextSource{});
  auto job = std::make_shared<PhotoWorker::Job>();
  job->width = job->height = 8;
  renderer().resolve(view, job->lists.emplace_back());
  worker.submit(job);
  worker.wait(*job);
  EXPECT_FALSE(job->rendered);
  EXPECT_NE(job->error.find("no GL context"), std::string::npos) << job->error;
  EXPECT_TRUE(worker.failed());
  PhotoWorker::discard_fence(*job);
  job.reset();
  worker.collect();
}

}  // namespace
}  // namespace salon::engine::testing
