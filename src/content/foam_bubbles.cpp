#include "content/foam_bubbles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "content/picture_canvas.h"
#include "platform/mesh_builders.h"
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

// The rim's outer edge, as a share of the bubble's size.
constexpr float kRimScale = 1.12f;

// A white bubble with a faint blue-grey rim and a hint of colour in it, lit from the upper
// left like the rest of the salon. Painted once per process: every level's coat shares it.
std::shared_ptr<Texture> bubble_texture() {
  static const std::shared_ptr<Texture> texture = [] {
    constexpr int kSize = 48;
    PictureCanvas canvas(kSize, kSize);
    const float half = 0.5f * kSize;
    const glm::vec2 centre(half);
    const float body = half / kRimScale;
    canvas.circle(centre, half, glm::mix(palette::kSky, palette::kSteel, 0.6f));
    canvas.arc(centre, 0.5f * (half + body), 0.6f * (half - body), -1.4f, -0.2f,
               glm::vec4(glm::vec3(palette::kBlushDeep), 0.7f));
    // The shadow side, then the lit side over it, kept inside the body so the rim stays whole.
    canvas.circle(centre, body, glm::vec4(0.80f, 0.79f, 0.90f, 1.0f));
    const glm::vec2 towards_light(-0.12f * half, 0.12f * half);
    canvas.circle(centre + towards_light, body - glm::length(towards_light), palette::kWhite);
    return canvas.to_texture();
  }();
  return texture;
}

// A sprite that faces the camera: 1,400 round bubbles as spheres cost a software GPU a whole
// frame's time in vertices alone. It stands at the bubble's front, so the coat under it never
// cuts into it.
std::shared_ptr<Mesh> bubble_mesh() {
  std::shared_ptr<Mesh> mesh = meshes::make_quad(glm::vec2(2.0f * kBubbleRadius * kRimScale));
  std::vector<glm::vec3> positions = mesh->positions();
  for (glm::vec3& p : positions) p.z = kBubbleRadius;
  mesh->set_positions(std::move(positions));
  return mesh;
}

std::shared_ptr<Material> foam_material() {
  auto m = std::make_shared<Material>(ShaderKind::Unlit, palette::kWhite);
  m->set_main_texture(bubble_texture());
  m->set_float(material_property::kCutoff, 0.5f);
  m->set_billboard(true);
  return m;
}

// A drop: a sky-blue bead with a white glint, hanging under the emitter's forward axis.
std::shared_ptr<Mesh> droplet_mesh(const MeshKit& kit) {
  MeshAssembly a;
  const glm::vec4 water = glm::mix(palette::kSky, palette::kWhite, 0.4f);
  // Sized for the scale the drops sit at on the coat (a tenth): beads of about 6 cm, big
  // enough to see on the dog from the bath view and to watch shrink under the dryer.
  a.add(kit.sphere(), place({0, 0, 0}, {}, {0.6f, 0.6f, 0.78f}), water);
  a.add(kit.cone(), place({0, 0, -0.5f}, {-90, 0, 0}, {0.42f, 0.46f, 0.42f}), water);
  a.add(kit.low_sphere(), place({-0.15f, 0.17f, 0.23f}, {}, glm::vec3(0.18f)), palette::kWhite);
  return a.finish();
}

// A bubble waiting at its start scale is still a sprite of a pixel or two: white specks all
// over the shorn coat, and a dotted outline round it where the bubbles stand off the skin.
// So a bubble is drawn only while a tool has it grown past that size.
// A frame looks at a bounded share of the coat, taking up where the last one stopped: the
// level's own coat is looked over whole every frame, one four times as thick every third.
class DrawGrownBubbles : public ComponentOf<DrawGrownBubbles> {
 public:
  static constexpr std::size_t kLooksPerFrame = 2048;
  std::vector<Ref<MeshRenderer>> looks;

  void Start() override { show_grown(looks.size()); }
  void Update() override { show_grown(kLooksPerFrame); }

  [[nodiscard]] static bool grown(const Transform& t) {
    return t.local_scale().x > kBubbleShownAbove;
  }

 private:
  void show_grown(std::size_t share) {
    const std::size_t count = std::min(share, looks.size());
    for (std::size_t i = 0; i < count; ++i) {
      if (next_ >= looks.size()) next_ = 0;
      if (MeshRenderer* look = looks[next_++].get()) {
        const bool shown = grown(look->transform());
        if (look->enabled() != shown) look->set_enabled(shown);
      }
    }
  }

  std::size_t next_ = 0;
};

}  // namespace

std::vector<GameObject*> build_foam_bubbles(GameObject& dog, int count) {
  std::vector<GameObject*> bubbles;
  if (count <= 0) return bubbles;
  // Not under the bones: a coat that shook with the dog would move 1,000 colliders a step.
  GameObject& coat = create_object("FoamBubbles", &dog);
  const auto mesh = bubble_mesh();
  const auto material = foam_material();
  std::vector<SurfacePoint> points = surface_points(count, -0.35f, 0x5A10Fu);
  std::stable_sort(points.begin(), points.end(), [](const SurfacePoint& a, const SurfacePoint& b) {
    return a.position.z < b.position.z;
  });
  bubbles.reserve(points.size());
  auto& shown = coat.add_component<DrawGrownBubbles>();
  shown.looks.reserve(points.size());
  for (const SurfacePoint& at : points) {
    GameObject& b = create_object("FoamBubble", &coat);
    b.set_tag("Bubble");
    b.set_layer(layers::kBubbles);
    b.transform().set_local_position(at.position + at.normal * (0.5f * kBubbleRadius));
    b.transform().set_local_scale(glm::vec3(kBubbleStartScale));
    auto& r = b.add_component<MeshRenderer>();
    r.mesh = mesh;
    r.shared_material = material;
    r.set_enabled(DrawGrownBubbles::grown(b.transform()));
    shown.looks.push_back(&r);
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
    o.transform().set_local_position(at.position + at.normal * 0.04f);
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
