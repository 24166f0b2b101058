#pragma once
// Bullet's tree broadphase, with static colliders kept to its tree of resting proxies. Statics
// never pair with each other (the pair filter turns such pairs down), yet the stock broadphase
// looks every new or moved proxy up in both of its trees and moves it into the tree of moving
// ones for a while: in a dense coat of static triggers, each bubble that grows then visits
// every neighbour it overlaps, so a frame's budget of resizes cost more the thicker the coat.
// Here a static proxy is inserted and moved in the resting tree and looked up only among the
// proxies that move (bodies, which Bullet keeps in the other tree while they are awake).

#include <btBulletCollisionCommon.h>

namespace salon::engine {

class StaticBroadphase final : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabb_min, const btVector3& aabb_max,
                                 int shape_type, void* user, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;

 private:
  // Pairs `proxy` with every moving proxy whose bounds overlap `bounds`.
  void pair_with_moving(btDbvtProxy& proxy, const btDbvtVolume& bounds);
};

}  // namespace salon::engine
