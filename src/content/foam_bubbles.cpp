#include "content/foam_bubbles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

constexpr float kBubbleRadius = 0.045f;  // in the dog's local units, at full size
constexpr float kBubbleTriggerRadius = 0.026f;
constexpr float kDropScale = 0.1f;  // the drops' scale on the dog, and the fan's start value

struct SurfacePoint {
  glm::vec3 position;
  glm::vec3 normal;
};

// A small fixed generator, so every build of a level lays the foam out the same way.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// The shorn dog's rounds, in the dog's local units, as ellipsoids; the foam covers these.
struct Round {
  glm::vec3 centre;
  glm::vec3 radii;
  float share;  // of the bubbles
};
constexpr Round kRounds[] = {
    {{0.0f, 0.56f, 0.0f}, {0.33f, 0.3f, 0.5f}, 0.62f},      // body
    {{0.0f, 0.98f, 0.4f}, {0.28f, 0.28f, 0.28f}, 0.2f},     // head
    {{0.17f, 0.24f, 0.28f}, {0.09f, 0.2f, 0.09f}, 0.035f},  // legs
    {{-0.17f, 0.24f, 0.28f}, {0.09f, 0.2f, 0.09f}, 0.035f},
    {{0.17f, 0.24f, -0.28f}, {0.09f, 0.2f, 0.09f}, 0.035f},
    {{-0.17f, 0.24f, -0.28f}, {0.09f, 0.2f, 0.09f}, 0.035f},
    {{0.0f, 0.88f, -0.6f}, {0.1f, 0.16f, 0.1f}, 0.04f},  // tail
};

bool inside(const Round& r, glm::vec3 p) {
  const glm::vec3 q = (p - r.centre) / r.radii;
  return glm::dot(q, q) < 0.97f;
}

// Points spread evenly over the outer surface of the rounds (none hidden inside another
// round, none on the face), with outward normals of at least `min_up` in y.
std::vector<SurfacePoint> surface_points(int count, float min_up, std::uint32_t seed) {
  std::vector<SurfacePoint> points;
  points.reserve(static_cast<std::size_t>(count));
  Scatter rng(seed);
  float share_sum = 0.0f;
  for (const Round& r : kRounds) share_sum += r.share;
  for (int tries = 0; static_cast<int>(points.size()) < count && tries < count * 50; ++tries) {
    float pick = rng.next() * share_sum;
    const Round* round = &kRounds[0];
    for (const Round& r : kRounds) {
      round = &r;
      if ((pick -= r.share) <= 0.0f) break;
    }
    const float z = 2.0f * rng.next() - 1.0f;
    const float angle = 6.2831853f * rng.next();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 dir{ring * std::cos(angle), ring * std::sin(angle), z};
    const glm::vec3 p = round->centre + dir * round->radii;
    const glm::vec3 normal = glm::normalize(dir / round->radii);
    if (normal.y < min_up) continue;
    if (round == &kRounds[1] && normal.z > 0.55f) continue;  // keep the eyes and nose clear
    bool hidden = false;
    for (const Round& other : kRounds)
      if (&other != round && inside(other, p)) hidden = true;
    if (!hidden) points.push_back({p, normal});
  }
  return points;
}

// A white bubble with a faint blue-grey rim: the rim is a slightly larger shell turned inside
// out, so only its edge shows around the bubble whatever the view.
std::shared_ptr<Mesh> bubble_mesh(const MeshKit& kit) {
  MeshAssembly a;
  const float d = 2.0f * kBubbleRadius;
  a.add(kit.low_sphere(), place({0, 0, 0}, {}, glm::vec3(d)), palette::kWhite);
  const std::size_t shell_start = a.mesh().indices().size();
  a.add(kit.low_sphere(), place({0, 0, 0}, {}, glm::vec3(d * 1.12f)),
        glm::mix(palette::kSky, palette::kSteel, 0.6f));
  // A tiny highlight towards the light.
  a.add(kit.low_sphere(), place({-0.3f * d, 0.3f * d, 0.2f * d}, {}, glm::vec3(d * 0.28f)),
        palette::kWhite);
  std::shared_ptr<Mesh> mesh = a.finish();
  std::vector<std::uint32_t> indices = mesh->indices();
  const std::size_t shell_end =
      shell_start + (indices.size() - shell_start) / 2;  // both later parts are the same size
  for (std::size_t t = shell_start; t + 2 < shell_end; t += 3)
    std::swap(indices[t + 1], indices[t + 2]);
  mesh->set_indices(std::move(indices));
  return mesh;
}

std::shared_ptr<Material> foam_material() {
  auto m = std::make_shared<Material>(ShaderKind::ToonLit, palette::kWhite);
  m->set_float(material_property::kRampThreshold, 0.25f);
  m->set_float(material_property::kRampSmooth, 0.08f);
  return m;
}

// A drop: a sky-blue bead with a white glint, hanging under the emitter's forward axis.
std::shared_ptr<Mesh> droplet_mesh(const MeshKit& kit) {
  MeshAssembly a;
  const glm::vec4 water = glm::mix(palette::kSky, palette::kWhite, 0.25f);
  a.add(kit.sphere(), place({0, 0, 0}, {}, {0.05f, 0.05f, 0.07f}), water);
  a.add(kit.cone(), place({0, 0, -0.045f}, {-90, 0, 0}, {0.036f, 0.04f, 0.036f}), water);
  a.add(kit.low_sphere(), place({-0.012f, 0.014f, 0.02f}, {}, glm::vec3(0.016f)), palette::kWhite);
  return a.finish();
}

}  // namespace

std::vector<GameObject*> build_foam_bubbles(const MeshKit& kit, GameObject& dog, int count) {
  std::vector<GameObject*> bubbles;
  if (count <= 0) return bubbles;
  // Not under the bones: a coat that shook with the dog would move 1,000 colliders a step.
  GameObject& coat = create_object("FoamBubbles", &dog);
  const auto mesh = bubble_mesh(kit);
  const auto material = foam_material();
  std::vector<SurfacePoint> points = surface_points(count, -0.35f, 0x5A10Fu);
  std::stable_sort(points.begin(), points.end(), [](const SurfacePoint& a, const SurfacePoint& b) {
    return a.position.z < b.position.z;
  });
  bubbles.reserve(points.size());
  for (const SurfacePoint& at : points) {
    GameObject& b = create_object("FoamBubble", &coat);
    b.set_tag("Bubble");
    b.set_layer(layers::kBubbles);
    b.transform().set_local_position(at.position + at.normal * (0.5f * kBubbleRadius));
    b.transform().set_local_scale(glm::vec3(kBubbleStartScale));
    auto& r = b.add_component<MeshRenderer>();
    r.mesh = mesh;
    r.shared_material = material;
    auto& c = b.add_component<SphereCollider>();
    // Smaller than the bubble drawn: a full coat of touching triggers would make the physics
    // world test thousands of neighbouring pairs every step.
    c.radius = kBubbleTriggerRadius;
    c.is_trigger = true;
    bubbles.push_back(&b);
  }
  return bubbles;
}

std::vector<ParticleEmitter*> build_water_drops(const MeshKit& kit, GameObject& dog, int count) {
  std::vector<ParticleEmitter*> drops;
  if (count <= 0) return drops;
  GameObject& group = create_object("WaterDrops", &dog);
  const auto mesh = droplet_mesh(kit);
  auto material = std::make_shared<Material>(ShaderKind::ToonLit, palette::kWhite);
  material->set_float(material_property::kRampThreshold, 0.3f);
  const glm::vec4 drip = glm::mix(palette::kSky, palette::kWhite, 0.3f);
  for (const SurfacePoint& at : surface_points(count, 0.2f, 0xD209u)) {
    GameObject& o = create_object("WaterDrop", &group);
    o.transform().set_local_position(at.position + at.normal * 0.02f);
    // Built ten times over and shown at a tenth: the fan starts each drop at that scale.
    o.transform().set_local_scale(glm::vec3(kDropScale));
    o.transform().set_local_euler_angles({90, 0, 0});  // forward axis down: the drips fall
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = mesh;
    r.shared_material = material;
    auto& e = o.add_component<ParticleEmitter>();
    e.play_on_activation = true;
    e.local_space = true;  // the fan's shrinking shrinks the falling drips too
    e.rate = 1.5f;
    e.lifetime = 0.6f;
    // Speed and size follow the drop's scale, so they are given at ten times.
    e.start_speed = 0.5f / kDropScale;
    e.cone_degrees = 10.0f;
    e.start_size = 0.035f / kDropScale;
    e.gravity = {0, -2.0f / kDropScale, 0};
    e.color = drip;
    e.max_particles = 4;
    o.set_active(false);
    drops.push_back(&e);
  }
  return drops;
}

}  // namespace salon::content
