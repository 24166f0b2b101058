// Money: the balance kept in settings, the counter rolling up to it and the logos flying out.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "game/support/level_fixture.h"
#include "platform/settings.h"

namespace salon {
namespace {

// Checks the balance in memory, the saved balance, the counter's text and the flying logos against
// each other, starting from the level's $100. A change of money takes effect on a later frame,
// when the count begins: the balance and the setting then jump to the new value while the text
// rolls towards it. UpdateUIMoney also sends out copies for earnings, whereas UpdateMoney is used
// where only the count matters.
class MoneyTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    start_level();
  }
  std::string label() const { return level.flow->moneyText->text; }
  int flying_copies() const {
    int n = 0;
    // The hidden template lives there too.
    for (GameObject* child : level.flow->transform().children())
      n += child->name() == "Coin" && child->active_self();
    return n;
  }
};

TEST_F(MoneyTest, ANewPlayerSeesTheScenesStartingBalance) {
  EXPECT_EQ(label(), "$100");
  // Showing the starting balance must not save it; the key appears once money changes.
  EXPECT_FALSE(settings::has_key("money"));
}

TEST_F(MoneyTest, AShowroomPayoutCountsSavesAtOnceAndBurstsTwoHundredFiftyLogos) {
  const glm::vec3 from = level.props[7]->transform().position();
  level.money->UpdateUIMoney(from, 500);
  EXPECT_EQ(flying_copies(), 250);
  EXPECT_EQ(level.money->money, 100) << "the balance moves when the count begins";
  run_frames(1);
  EXPECT_EQ(level.money->money, 600);
  EXPECT_EQ(settings::get_int("money", 0), 600);
  EXPECT_EQ(label(), "$100") << "the first shown value is the old balance";
  run_until(now() + 0.25f);
  const int shown = std::stoi(label().substr(1));
  EXPECT_GT(shown, 100);
  EXPECT_LT(shown, 600);
  run_until(now() + 0.3f);
  EXPECT_EQ(label(), "$600");
  run_until(now() + 2.1f);
  EXPECT_EQ(flying_copies(), 0) << "every copy landed in the logo and went";
}

TEST_F(MoneyTest, TheBurstsCopiesHopNearTheirStartThenFlyIntoTheCounterLogo) {
  const glm::vec3 from{540, 600, 0};
  level.money->UpdateUIMoney(from, 40);
  // Held as Ref, which turns false when its object is destroyed; the loop below relies on that to
  // notice the landing.
  std::vector<Ref<GameObject>> copies;
  for (GameObject* child : level.flow->transform().children())
    if (child->name() == "Coin" && child->active_self()) copies.emplace_back(child);
  ASSERT_EQ(copies.size(), 20u);
  // Mid-hop (the shortest hop lasts 0.5 s): within 20 units sideways, above the start.
  run_until(now() + 0.25f);
  float left = 1e9f, right = -1e9f;
  for (const auto& copy : copies) {
    const glm::vec3 at = copy->transform().position();
    EXPECT_LE(std::abs(at.x - from.x), 20.0f + 1e-3f);
    EXPECT_GT(at.y, from.y);
    left = std::min(left, at.x);
    right = std::max(right, at.x);
  }
  EXPECT_GT(right - left, 4.0f) << "the copies spread out";
  // Each lands in the logo and goes: follow one until just before it vanishes.
  const glm::vec3 logo = level.money->moneyLogo->transform().position();
  glm::vec3 last = copies[0]->transform().position();
  // The time limit ends the loop if the copy never goes, so the test fails instead of hanging.
  // Since the position is read before each frame, last ends up one frame short of the landing,
  // hence the 40 units allowed.
  while (copies[0] && now() < 4.0f) {
    last = copies[0]->transform().position();
    run_frames(1);
  }
  EXPECT_FALSE(copies[0]);
  EXPECT_LT(glm::distance(last, logo), 40.0f);
}

TEST_F(MoneyTest, SmallEarningsMakeHalfTheirAmountInCopies) {
  struct Case {
    int amount, copies;
  } cases[] = {{1, 0}, {2, 1}, {3, 1}, {9, 4}};
  for (const auto& c : cases) {
    level.money->UpdateUIMoney({540, 600, 0}, c.amount);
    EXPECT_EQ(flying_copies(), c.copies) << c.amount;
    // Lets this burst land before the next case, as flying_copies would count leftovers too.
    // Halves round down: 1 gives 0 copies, 9 gives 4.
    run_until(now() + 2.5f);
  }
}

TEST_F(MoneyTest, SpendingCountsDownWithoutCopiesAndANegativeBalanceStaysAsIs) {
  level.money->UpdateMoney(-150);
  EXPECT_EQ(flying_copies(), 0);
  run_until(now() + 0.6f);
  EXPECT_EQ(level.money->money, -50);
  EXPECT_EQ(label(), "$-50");
  EXPECT_EQ(settings::get_int("money", 0), -50);
}

TEST_F(MoneyTest, ANegativeBalanceAfterAPayoutIsZeroInMemoryOnly) {
  level.money->UpdateUIMoney({540, 600, 0}, -300);
  run_until(now() + 0.6f);
  // 100 - 300 is -200: the setting and the text keep that value, and only the field is raised to
  // 0. UpdateMoney, by contrast, leaves a negative field alone.
  EXPECT_EQ(level.money->money, 0);
  EXPECT_EQ(settings::get_int("money", 0), -200);
  EXPECT_EQ(label(), "$-200");
}

TEST_F(MoneyTest, ABalanceAtTheTopOfTheRangeStaysThereInsteadOfWrapping) {
  level.money->money = INT_MAX - 10;
  level.money->UpdateUIMoney({540, 600, 0}, 4);
  run_until(now() + 0.6f);
  EXPECT_EQ(level.money->money, INT_MAX - 6);
  // From INT_MAX - 6 there is room for only 6 more, so adding 500 stops at INT_MAX.
  level.money->UpdateMoney(500);
  run_until(now() + 0.6f);
  EXPECT_EQ(level.money->money, INT_MAX);
  EXPECT_EQ(settings::get_int("money", 0), INT_MAX);
  EXPECT_EQ(label(), "$2147483647");
  // And at the bottom.
  level.money->money = INT_MIN + 1;
  level.money->UpdateMoney(-5);
  run_until(now() + 0.6f);
  EXPECT_EQ(settings::get_int("money", 0), INT_MIN);
}

TEST_F(MoneyTest, TheStoredBalanceIsReadWhenTheNextLevelStarts) {
  level.money->UpdateMoney(25);
  // Enough frames for the count to begin and save 125; the text need not finish rolling before the
  // next level loads.
  run_frames(2);
  scenes::load(2);
  run_frames(2);
  EXPECT_EQ(level.money->money, 125);
  EXPECT_EQ(label(), "$125");
}

}  // namespace
}  // namespace salon
