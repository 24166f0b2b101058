// A level's trimming and colouring played by script, as a finger would: the shaver scrubbed
// over the dog until the done button shows, the advance to colouring, a colour picked, the
// can grabbed and sprayed over the dog. The shots must show the trim and the paint.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/renderers.h"
#include "platform/rendering.h"
#include "run_binary.h"
#include "support/temp_dir.h"

namespace salon {
namespace {

Texture load(const std::filesystem::path& png) {
  std::ifstream in(png, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  Texture image(1, 1);
  EXPECT_TRUE(rendering::decode_png(bytes, image)) << png;
  return image;
}

glm::vec3 at(const Texture& t, int x, int y) { return glm::vec3(t.pixel(x, y)) / 255.0f; }

// Pixels of the screen's middle, where the dog stands in the table view, that pass `test`.
template <class Test>
int count_middle(const Texture& a, const Texture& b, Test test) {
  int n = 0;
  for (int y = a.height() / 4; y < a.height() * 3 / 4; ++y)
    for (int x = a.width() / 8; x < a.width() * 7 / 8; ++x)
      if (test(at(a, x, y), at(b, x, y))) ++n;
  return n;
}

float luma(glm::vec3 c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); }
bool bluish(glm::vec3 c) { return c.z > c.x + 0.15f; }

TEST(TrimmingColouringRun, TheDogIsTrimmedThenSprayedAndTheShotsShowIt) {
  test::TempDir dir;
  const auto script = dir.path() / "groom.txt";
  const auto before = dir.path() / "before.png";
  const auto trimmed = dir.path() / "trimmed.png";
  const auto unpainted = dir.path() / "unpainted.png";
  const auto painted = dir.path() / "painted.png";
  std::ofstream(script) << "until state Menu 6\n"
                           "click StartButton\nuntil state Cutting 2\nwait 1.5\n"
                           "expect interactable DoneButton false\n"
                           "shot "
                        << before.string()
                        << "\n"
                           "scrub @Dog 14 0 -150\n"
                           "expect interactable DoneButton true\n"
                           "wait 1.2\nshot "
                        << trimmed.string()
                        << "\n"
                           "click DoneButton\nwait 2.4\nexpect state Cutting\n"
                           "until state Idle 1\n"
                           "wait 1.5\nclick ColorButton1\nframes 2\n"
                           "shot "
                        << unpainted.string()
                        << "\n"
                           "down @SprayCan\nframes 8\nmove @Dog 0.4\nmove @Dog -70 90 0.5\nmove "
                           "@Dog 70 -60 0.5\nup\nwait 1.2\n"
                           "shot "
                        << painted.string()
                        << "\n"
                           "expect state Idle\n";
  auto r = test::run_salon(
      {"--headless", "--data-dir", (dir.path() / "data").string(), "--script", script.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;

  // A cut patch of coat shows the shorn, darker coat under it.
  const Texture shot_before = load(before), shot_trimmed = load(trimmed);
  const int darker = count_middle(shot_before, shot_trimmed, [](glm::vec3 a, glm::vec3 b) {
    return luma(b) < luma(a) - 0.05f;
  });
  EXPECT_GT(darker, 3000) << "trimmed patches show in the shot";

  // Sky-blue paint shows on the warm-coated dog.
  const Texture shot_unpainted = load(unpainted), shot_painted = load(painted);
  const int blue_before = count_middle(shot_unpainted, shot_unpainted,
                                       [](glm::vec3 a, glm::vec3) { return bluish(a); });
  const int blue_after =
      count_middle(shot_painted, shot_painted, [](glm::vec3 a, glm::vec3) { return bluish(a); });
  EXPECT_GT(blue_after, blue_before + 2000) << "the paint shows on the dog";
}

}  // namespace
}  // namespace salon
