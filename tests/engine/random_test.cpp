/*
 * Checks the seeded random source for replay, range edges and evenness, and checks that the free
 * random functions draw from whichever generator the service table points to. The generators get
 * fixed seeds, so the counts and means repeat from run to run and the tolerances cannot fail now
 * and then. The API tests share the global service table, which their fixture clears after each
 * test so that no pointer to a dead local generator stays behind.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <random>
#include <vector>

#include "engine/core/services.h"
#include "engine/random/random_source.h"

namespace salon {
namespace {

using engine::RandomSource;

TEST(RandomSource, SameSeedSameSequenceOtherSeedOtherSequence) {
  RandomSource a(1234), b(1234), c(1235);
  int differences = 0;
  for (int i = 0; i < 200; ++i) {
    // Three kinds of draw are interleaved on purpose: if one of them used a different amount of
    // generator output in a than in b, every later comparison would slip.
    const int ia = a.int_range(-20, 20);
    EXPECT_EQ(ia, b.int_range(-20, 20));
    differences += ia != c.int_range(-20, 20);
    EXPECT_EQ(a.float_range(0.2f, 1.0f), b.float_range(0.2f, 1.0f));
    (void)c.float_range(0.2f, 1.0f);
    const glm::vec3 pa = a.inside_unit_sphere(), pb = b.inside_unit_sphere();
    EXPECT_EQ(pa, pb);
    (void)c.inside_unit_sphere();
  }
  // Unrelated draws from 40 values agree about once in 40, so some 195 of the 200 should differ;
  // 100 leaves a wide margin.
  EXPECT_GT(differences, 100);
}

TEST(RandomSource, RawOutputIsTheStandardGeneratorsFixedSequence) {
  // The standard fixes this 10000th output for the default seed; a seed replays the same
  // numbers with every library because the distributions on top are ours.
  RandomSource source(std::mt19937::default_seed);
  std::uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = source.next_u32();
  EXPECT_EQ(value, 4123659995u);
}

TEST(RandomSource, IntRangeCoversMinUpToButNotMaxEvenly) {
  RandomSource source(7);
  struct Range {
    int min, max;
  };
  for (const Range r : {Range{0, 4}, Range{-20, 20}, Range{5, 10}, Range{0, 3}, Range{-3, -1}}) {
    const int width = r.max - r.min;
    std::vector<int> counts(width);
    // Draws grow with the width to keep 4000 per bucket: the 40 values of {-20, 20} take 160000
    // draws.
    const int draws = 4000 * width;
    for (int i = 0; i < draws; ++i) {
      const int v = source.int_range(r.min, r.max);
      // These two must be ASSERTs, since a value out of range would index outside counts below.
      // For {-20, 20}, -20 lands in bucket 0 and 19 in bucket 39.
      ASSERT_GE(v, r.min);
      ASSERT_LT(v, r.max);
      ++counts[v - r.min];
    }
    // Each bucket expects 4000 (standard deviation about 63): 6 sigma apart is a real bias.
    for (int k = 0; k < width; ++k) EXPECT_NEAR(counts[k], 4000, 380) << r.min + k;
  }
}

TEST(RandomSource, IntRangeEdgesStayInRange) {
  RandomSource source(99);
  struct Case {
    int min, max, expected;
  };
  // Empty and reversed ranges give min and draw nothing.
  for (const Case c : {Case{5, 5, 5}, Case{5, 3, 5}, Case{INT_MAX, INT_MIN, INT_MAX},
                       Case{-1, -1, -1}, Case{3, 4, 3}}) {
    EXPECT_EQ(source.int_range(c.min, c.max), c.expected) << c.min << " " << c.max;
  }
  // The widest range overflows a naive max - min.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = source.int_range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  // Each sign is due about half the time, so a sign missing after 1000 draws means the range has
  // collapsed.
  EXPECT_TRUE(negative && positive);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(source.int_range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

TEST(RandomSource, FloatRangeIsClosedAndSpreadsOverIt) {
  RandomSource source(3);
  struct Range {
    float min, max;
  };
  for (const Range r : {Range{0.2f, 1.0f}, Range{0.5f, 1.0f}, Range{-1.0f, 1.0f},
                        Range{-1e30f, 3e38f}, Range{1.0f, 0.2f}}) {
    // The last range is reversed and must still spread between its ends, unlike int_range, which
    // returns min. The bounds are sorted only for the checks; the call gets them as given.
    const float lo = std::min(r.min, r.max), hi = std::max(r.min, r.max);
    // On the widest range the sum nears 3e42, more than a float can hold.
    double sum = 0;
    float least = hi, most = lo;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
      const float v = source.float_range(r.min, r.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      sum += v;
      least = std::min(least, v);
      most = std::max(most, v);
    }
    const double span = static_cast<double>(hi) - lo;
    // The mean of 20000 even draws strays by about 0.2% of the span, so 1% is some five
    // deviations. About 20 draws should fall in the 0.1% at either end.
    EXPECT_NEAR(sum / draws, (static_cast<double>(lo) + hi) / 2, span * 0.01);
    EXPECT_LT(least - lo, span * 0.001);
    EXPECT_LT(hi - most, span * 0.001);
  }
  EXPECT_EQ(source.float_range(0.7f, 0.7f), 0.7f);
}

TEST(RandomSource, InsideUnitSphereIsUniformByVolume) {
  RandomSource source(11);
  const int draws = 40000;
  int within_half = 0, within_cube_root_half = 0;
  std::array<int, 8> octants{};
  glm::dvec3 sum(0.0);
  for (int i = 0; i < draws; ++i) {
    const glm::vec3 p = source.inside_unit_sphere();
    const float r = glm::length(p);
    ASSERT_LE(r, 1.0f + 1e-6f);
    within_half += r <= 0.5f;
    within_cube_root_half += r <= std::cbrt(0.5f);
    // One bit per axis: (0.3, -0.2, 0.1) goes to octant 1 + 0 + 4 = 5.
    ++octants[(p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0)];
    sum += glm::dvec3(p);
  }
  // By volume: 1/8 of the points lie within radius 0.5 and half within radius cbrt(1/2). A
  // generator uniform in radius instead would put half within 0.5.
  EXPECT_NEAR(within_half / double(draws), 0.125, 0.01);
  EXPECT_NEAR(within_cube_root_half / double(draws), 0.5, 0.015);
  for (int count : octants) EXPECT_NEAR(count / double(draws), 0.125, 0.01);
  EXPECT_LT(glm::length(sum / double(draws)), 0.02);
}

class RandomApi : public ::testing::Test {
 protected:
  void TearDown() override { engine::services() = {}; }
};

TEST_F(RandomApi, FreeFunctionsDrawFromTheEnginesGenerator) {
  // Twins with one seed: each draw moves its generator on, so both must be called in the same
  // order.
  RandomSource engine_source(5), reference(5);
  engine::services().random = &engine_source;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(random::int_range(0, 10), reference.int_range(0, 10));
    EXPECT_EQ(random::float_range(0.2f, 1.0f), reference.float_range(0.2f, 1.0f));
    EXPECT_EQ(random::inside_unit_sphere(), reference.inside_unit_sphere());
  }
}

using RandomApiDeathTest = RandomApi;

// The call runs in a child process whose error output must contain this text, so rewording the
// assertion message breaks the test. It needs the service table to hold no generator.
TEST_F(RandomApiDeathTest, NoEngineAsserts) {
  EXPECT_DEATH((void)random::int_range(0, 3), "create an Engine first");
}

}  // namespace
}  // namespace salon
