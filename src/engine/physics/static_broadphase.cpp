/*
 * Keeps static proxies in the broadphase's fixed tree from the moment they are created and pairs
 * them only against the tree of moving ones, so placing or resizing one static collider never
 * walks its static neighbours. Creation and bounds changes both store the new bounds first and
 * then run the same search, which feeds each leaf it meets to the pair cache. Proxies outside the
 * static group take Bullet's stock path throughout.
 */
#include "engine/physics/static_broadphase.h"

#include <new>
#include <utility>

namespace salon::engine {
namespace {

bool is_static(const btBroadphaseProxy& proxy) {
  return (proxy.m_collisionFilterGroup & btBroadphaseProxy::StaticFilter) != 0;
}

// Hands each leaf met to the pair cache, as the stock broadphase's own lookups do.
struct PairCollector final : btDbvt::ICollide {
  PairCollector(btOverlappingPairCache& cache, btDbvtProxy& proxy, int& new_pairs)
      : cache(cache), proxy(proxy), new_pairs(new_pairs) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == &proxy) return;
    btDbvtProxy* a = &proxy;
    btDbvtProxy* b = other;
    // The lower id goes first, so a pair has one order whichever side started the search: ids 7
    // and 3 are added as (3, 7).
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    cache.addOverlappingPair(a, b);
    // Counts leaves handed over, including pairs the cache already held or its filter turned down.
    ++new_pairs;
  }
  btOverlappingPairCache& cache;
  btDbvtProxy& proxy;
  int& new_pairs;
};

}  // namespace

btBroadphaseProxy* StaticBroadphase::createProxy(const btVector3& aabb_min,
                                                 const btVector3& aabb_max, int shape_type,
                                                 void* user, int group, int mask,
                                                 btDispatcher* dispatcher) {
  if ((group & btBroadphaseProxy::StaticFilter) == 0)
    return btDbvtBroadphase::createProxy(aabb_min, aabb_max, shape_type, user, group, mask,
                                         dispatcher);
  // Allocated as the stock broadphase allocates, since its destroyProxy frees it.
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabb_min, aabb_max, user, group, mask);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabb_min, aabb_max);
  proxy->stage = STAGECOUNT;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = m_sets[FIXED_SET].insert(bounds, proxy);
  // Into the resting stage's list, which destroyProxy takes it out of.
  proxy->links[0] = nullptr;
  // Pushed at the head of a doubly linked list: links[0] is the previous proxy, links[1] the next.
  proxy->links[1] = m_stageRoots[STAGECOUNT];
  if (m_stageRoots[STAGECOUNT]) m_stageRoots[STAGECOUNT]->links[0] = proxy;
  m_stageRoots[STAGECOUNT] = proxy;
  pair_with_moving(*proxy, bounds);
  return proxy;
}

void StaticBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabb_min,
                               const btVector3& aabb_max, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(base);
  // The stage is checked too, because only a proxy at STAGECOUNT has its leaf in the fixed tree
  // updated below.
  if (!is_static(*proxy) || proxy->stage != STAGECOUNT) {
    btDbvtBroadphase::setAabb(base, aabb_min, aabb_max, dispatcher);
    return;
  }
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabb_min, aabb_max);
  m_sets[FIXED_SET].update(proxy->leaf, bounds);
  proxy->m_aabbMin = aabb_min;
  proxy->m_aabbMax = aabb_max;
  // Pairs it no longer overlaps go in the next step's clean-up.
  m_needcleanup = true;
  pair_with_moving(*proxy, bounds);
}

void StaticBroadphase::pair_with_moving(btDbvtProxy& proxy, const btDbvtVolume& bounds) {
  PairCollector collector(*m_paircache, proxy, m_newpairs);
  // An empty moving tree has a null root, and the search then finds nothing.
  m_sets[DYNAMIC_SET].collideTV(m_sets[DYNAMIC_SET].m_root, bounds, collector);
}

}  // namespace salon::engine
