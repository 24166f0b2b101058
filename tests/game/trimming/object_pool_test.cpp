// The tuft pool: a fixed set of copies, the lowest free one handed out first, none when all
// are in use, and a copy is free again once it (or a parent) is switched off.

#include "game/trimming/object_pool.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace salon {
namespace {

class ObjectPoolTest : public test::EngineTest {
 protected:
  ObjectPool* pool = nullptr;
  GameObject* holder = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    start_scene([this] {
      GameObject& tuft = create_object("Tuft");
      tuft.transform().set_position({1, 2, 3});
      GameObject& object = create_object("Pool");
      object.transform().set_position({10, 0, 0});
      pool = &object.add_component<ObjectPool>();
      pool->objectToPool = &tuft;
      pool->amountToPool = 3;
      holder = &create_object("Holder");
    });
    run_frames(1);
  }
};

TEST_F(ObjectPoolTest, CopiesAreMadeInactiveUnderThePoolKeepingTheirPlace) {
  EXPECT_EQ(ObjectPool::SharedInstance.get(), pool);
  ASSERT_EQ(pool->pooledObjects.size(), 3u);
  for (const auto& copy : pool->pooledObjects) {
    EXPECT_FALSE(copy->active_self());
    EXPECT_EQ(copy->transform().parent(), &pool->game_object());
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
  }
  EXPECT_NE(pool->pooledObjects[0].get(), pool->pooledObjects[1].get());
}

TEST_F(ObjectPoolTest, HandsOutTheLowestFreeCopyAndNoneWhenAllAreInUse) {
  GameObject* first = pool->GetPooledObject();
  ASSERT_EQ(first, pool->pooledObjects[0].get());
  EXPECT_TRUE(first->active_in_hierarchy());
  EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[1].get());
  EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[2].get());
  EXPECT_EQ(pool->GetPooledObject(), nullptr) << "every copy is active";

  first->set_active(false);  // the tuft switches itself off when its fall ends
  EXPECT_EQ(pool->GetPooledObject(), first);

  // A copy under a hidden parent is free too, and is handed out again (still hidden).
  pool->pooledObjects[1]->transform().set_parent(holder);
  holder->set_active(false);
  EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjects[1].get());
}

}  // namespace
}  // namespace salon
