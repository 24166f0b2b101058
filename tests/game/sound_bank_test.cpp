// The synthesized sound effects: each has its intended length, is audible, stays under the
// peak limit and starts and ends at silence (the shaver's loop instead wraps without a seam).

#include "content/sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/sounds/music.h"

namespace salon {
namespace {

struct Expected {
  const char* name;
  std::shared_ptr<AudioClip> clip;
  float seconds;
  bool loops;
};

float rms(std::span<const float> s) {
  double sum = 0.0;
  for (float v : s) sum += double{v} * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(SoundBankTest, EveryClipHasItsLengthAndLevelAndCleanEdges) {
  const auto& water = content::water_bursts();
  const auto& foam = content::foam_bursts();
  ASSERT_EQ(water.size(), 3u);
  ASSERT_EQ(foam.size(), 3u);
  const Expected table[] = {
      {"ShaverBuzz", content::shaver_buzz(), 0.50f, true},
      {"Water0", water[0], 0.30f, false},
      {"Water1", water[1], 0.36f, false},
      {"Water2", water[2], 0.42f, false},
      {"Foam0", foam[0], 0.28f, false},
      {"Foam1", foam[1], 0.34f, false},
      {"Foam2", foam[2], 0.40f, false},
      {"SprayHiss", content::spray_hiss(), 0.40f, false},
      {"SoftClick", content::soft_click(), 0.06f, false},
      {"SwitchClick", content::switch_click(), 0.12f, false},
      {"FoamSquish", content::foam_squish(), 0.35f, false},
      {"AccessoryPop", content::accessory_pop(), 0.45f, false},
      {"CashRegisterChime", content::cash_register_chime(), 0.70f, false},
      {"HappyBark", content::happy_bark(), 0.42f, false},
      {"Fanfare", content::fanfare(), 1.00f, false},
      {"WaterStream", content::water_stream(), 1.00f, true},
      {"FoamStream", content::foam_stream(), 1.00f, true},
      {"FanWhoosh", content::fan_whoosh(), 1.00f, true},
      {"SprayStream", content::spray_stream(), 0.80f, true},
      {"ButtonClick", content::button_click(), 0.07f, false},
      {"CoinChime", content::coin_chime(), 0.25f, false},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(e.clip);
    EXPECT_EQ(e.clip->name(), e.name);
    const auto s = e.clip->samples();
    EXPECT_EQ(e.clip->sample_count(), std::lround(e.seconds * 48000.0f));

    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.5f) << "normalised clips use most of the range";
    EXPECT_GT(rms(s), 0.02f) << "audible, not a lone spike";

    const std::size_t ms5 = 240;
    if (e.loops) {
      // No fades on a loop: its ends are as loud as its middle, and the wrap from the last
      // sample to the first is no bigger a step than the sound takes anyway.
      const float middle = rms(s.subspan(s.size() / 2 - ms5, 2 * ms5));
      EXPECT_NEAR(rms(s.first(ms5)), middle, 0.25f * middle);
      EXPECT_NEAR(rms(s.last(ms5)), middle, 0.25f * middle);
      float largest_step = 0.0f;
      for (std::size_t i = 1; i < s.size(); ++i)
        largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
      EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
    } else {
      // Short fades: the clip starts and ends at zero and stays quiet right at its edges.
      EXPECT_EQ(s.front(), 0.0f);
      EXPECT_EQ(s.back(), 0.0f);
      EXPECT_LT(std::abs(s[1]), 0.05f);
      EXPECT_LT(std::abs(s[s.size() - 2]), 0.05f);
    }
  }
}

TEST(SoundBankTest, ClipsAreBuiltOnceAndVariantsDiffer) {
  EXPECT_EQ(content::shaver_buzz(), content::shaver_buzz());
  EXPECT_EQ(content::fanfare().get(), content::fanfare().get());
  EXPECT_EQ(&content::water_bursts(), &content::water_bursts());

  const auto all = content::all_sounds();
  EXPECT_EQ(all.size(), 21u);
  std::set<std::string> names;
  for (const auto& c : all) names.insert(c->name());
  EXPECT_EQ(names.size(), all.size()) << "every clip has a name of its own";

  // Variants picked at random must not all sound the same.
  for (const auto* set : {&content::water_bursts(), &content::foam_bursts()}) {
    for (std::size_t a = 0; a < set->size(); ++a)
      for (std::size_t b = a + 1; b < set->size(); ++b) {
        const auto x = (*set)[a]->samples(), y = (*set)[b]->samples();
        const std::size_t n = std::min(x.size(), y.size());
        EXPECT_FALSE(std::equal(x.begin(), x.begin() + static_cast<long>(n), y.begin()))
            << (*set)[a]->name() << " vs " << (*set)[b]->name();
      }
  }
}

TEST(SoundBankTest, TheTunesAreWholeBarsThatWrapWithoutASeam) {
  struct Tune {
    std::shared_ptr<AudioClip> clip;
    const char* name;
    float seconds;  // four bars of four beats
  };
  const Tune tunes[] = {{content::menu_tune(), "MenuTune", 16 * 60.0f / 96.0f},
                        {content::station_tune(), "StationTune", 16 * 60.0f / 120.0f}};
  for (const Tune& t : tunes) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.clip->name(), t.name);
    EXPECT_EQ(t.clip->sample_count(), std::lround(t.seconds * 48000.0f));
    const auto s = t.clip->samples();
    float peak = 0.0f, largest_step = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      if (i > 0) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.5f);
    // Never a quiet stretch: every half second of the loop has notes in it.
    for (std::size_t at = 0; at + 24000 <= s.size(); at += 24000)
      EXPECT_GT(rms(s.subspan(at, 24000)), 0.03f) << "at " << at / 48000.0f << " s";
    // A note ringing over the end goes on at the start: the wrap is no jump.
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
  }
  EXPECT_EQ(content::menu_tune(), content::menu_tune());
}

}  // namespace
}  // namespace salon
