#include "content/dog_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <optional>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "content/sounds/sound_bank.h"
#include "content/uv_atlas.h"
#include "game/services/audio_manager.h"
#include "platform/audio.h"
#include "platform/physics.h"

namespace salon::content {
namespace {

using palette::kInk;
using palette::kWhite;

// Bones, by index into the renderers' bone lists.
enum Bone : int {
  kRoot,
  kSpine,
  kHead,
  kTail,
  kLegFL,
  kLegFR,
  kLegBL,
  kLegBR,
  kLidL,
  kLidR,
  kBoneCount
};

struct BoneSetup {
  const char* name;
  int parent;        // -1: under the dog's root object
  glm::vec3 origin;  // in the dog's space at bind time
};

constexpr std::array<BoneSetup, kBoneCount> kBones = {{
    {"Root", -1, {0.0f, 0.0f, 0.0f}},
    {"Spine", kRoot, {0.0f, 0.55f, 0.0f}},
    {"Head", kSpine, {0.0f, 0.86f, 0.32f}},
    {"Tail", kSpine, {0.0f, 0.7f, -0.44f}},
    {"LegFL", kSpine, {0.17f, 0.42f, 0.28f}},
    {"LegFR", kSpine, {-0.17f, 0.42f, 0.28f}},
    {"LegBL", kSpine, {0.17f, 0.42f, -0.28f}},
    {"LegBR", kSpine, {-0.17f, 0.42f, -0.28f}},
    {"LidL", kHead, {0.105f, 1.085f, 0.6f}},
    {"LidR", kHead, {-0.105f, 1.085f, 0.6f}},
}};

constexpr float kLidOpen = 0.06f;  // the lid's y scale while the eye is open
// The model is built about 1.3 tall; scaled so that the photo camera's dressing framing
// (2.36 in front of the feet, 0.9 up, looking 10.5° down) holds the whole dog.
constexpr float kDogScale = 0.8f;

glm::vec4 lighter(glm::vec4 c, float t) { return c + (glm::vec4(1.0f) - c) * t; }
glm::vec4 darker(glm::vec4 c, float f) { return {glm::vec3(c) * f, c.w}; }
glm::vec4 shorn_coat(const DogLook& look) { return darker(look.fur_color, 0.96f); }

void ears(MeshAssembly& a, const MeshKit& k, EarStyle style, glm::vec4 colour) {
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;
    switch (style) {
      case EarStyle::Floppy:
        a.add(k.sphere(),
              place({0.24f * s, 0.97f, 0.34f}, {0, 0, -18.0f * s}, {0.11f, 0.34f, 0.2f}), colour,
              kHead);
        break;
      case EarStyle::Pointy:
        a.add(k.cone(), place({0.14f * s, 1.25f, 0.34f}, {0, 0, -16.0f * s}, {0.17f, 0.24f, 0.09f}),
              colour, kHead);
        a.add(k.cone(), place({0.14f * s, 1.24f, 0.36f}, {0, 0, -16.0f * s}, {0.09f, 0.15f, 0.04f}),
              palette::kBlush, kHead);
        break;
      case EarStyle::Round:
        a.add(k.sphere(), place({0.17f * s, 1.2f, 0.32f}, {0, 0, -20.0f * s}, {0.2f, 0.2f, 0.08f}),
              colour, kHead);
        break;
    }
  }
}

// The shorn dog, every part bound wholly to one bone.
std::shared_ptr<Mesh> shorn_dog(const MeshKit& k, const DogLook& look) {
  MeshAssembly a;
  const glm::vec4 coat = shorn_coat(look);
  const glm::vec4 muzzle = lighter(look.fur_color, 0.55f);
  a.add(k.smooth_sphere(), place({0, 0.56f, 0}, {}, {0.62f, 0.56f, 0.98f}), coat, kSpine);
  a.add(k.smooth_sphere(), place({0, 0.5f, 0.36f}, {}, {0.36f, 0.36f, 0.3f}), muzzle,
        kSpine);  // bib
  a.add(k.smooth_sphere(), place({0, 0.98f, 0.4f}, {}, glm::vec3(0.54f)), coat, kHead);
  a.add(k.smooth_sphere(), place({0, 0.9f, 0.62f}, {}, {0.3f, 0.24f, 0.3f}), muzzle, kHead);
  a.add(k.sphere(), place({0, 0.95f, 0.77f}, {}, {0.1f, 0.08f, 0.08f}), kInk, kHead);  // nose
  a.add(k.sphere(), place({0, 0.83f, 0.7f}, {10, 0, 0}, {0.1f, 0.05f, 0.06f}), palette::kCoral,
        kHead);  // tongue
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;
    a.add(k.sphere(), place({0.105f * s, 1.04f, 0.6f}, {}, glm::vec3(0.1f)), kInk, kHead);
    a.add(k.sphere(), place({0.09f * s, 1.06f, 0.645f}, {}, glm::vec3(0.03f)), kWhite, kHead);
    // Lids hang from the lid bone at the top of the eye; the animation lets them down.
    const int lid = side == 0 ? kLidL : kLidR;
    a.add(k.sphere(), place({0.105f * s, 1.04f, 0.605f}, {}, {0.118f, 0.118f, 0.1f}), coat, lid);
  }
  ears(a, k, look.ears, darker(look.body_color, 0.95f));
  const int legs[] = {kLegFL, kLegFR, kLegBL, kLegBR};
  for (int leg : legs) {
    const glm::vec3 hip = kBones[static_cast<std::size_t>(leg)].origin;
    a.add(k.capsule(), place({hip.x, 0.22f, hip.z}, {}, {0.16f, 0.2f, 0.16f}), coat, leg);
    a.add(k.sphere(), place({hip.x, 0.05f, hip.z + 0.04f}, {}, {0.2f, 0.12f, 0.24f}), muzzle, leg);
  }
  a.add(k.capsule(), place({0, 0.82f, -0.56f}, {-35, 0, 0}, {0.09f, 0.16f, 0.09f}), coat, kTail);
  a.add(k.sphere(), place({0, 0.95f, -0.64f}, {}, glm::vec3(0.12f)), muzzle, kTail);
  return a.finish();
}

// The fluffy shell: tufts clustered over the body, the top of the head, legs and tail.
std::shared_ptr<Mesh> fur_shell(const MeshKit& k, const DogLook& look) {
  MeshAssembly a;
  const glm::vec4 fur = look.fur_color;
  const glm::vec4 fur_shade = darker(fur, 0.93f);
  a.add(k.sphere(), place({0, 0.57f, 0}, {}, {0.7f, 0.64f, 1.06f}), fur, kSpine);
  // Tufts on an ellipsoid around the body, a little irregular so the outline looks fluffy.
  // Most of each lies inside the round under it, so they take the kit's coarse round, as the
  // loose tufts do: a third of the triangles, the same outline once toon-shaded, and the
  // shaver has as much of the coat to cut before the station is done.
  for (int ring = 0; ring < 6; ++ring) {
    const float z = -0.44f + 0.176f * static_cast<float>(ring);
    const float bulge = 1.0f - 0.25f * std::abs(static_cast<float>(ring) - 2.5f) / 2.5f;
    for (int i = 0; i < 9; ++i) {
      const float angle =
          glm::pi<float>() * (-0.1f + 1.2f * static_cast<float>(i) / 8.0f) + 0.15f * (ring % 2);
      const glm::vec3 at{0.31f * bulge * std::cos(angle), 0.57f + 0.27f * bulge * std::sin(angle),
                         z};
      const float size = 0.15f + 0.025f * static_cast<float>((i * 7 + ring * 3) % 3);
      a.add(k.low_sphere(), place(at, {}, glm::vec3(size)), (i + ring) % 3 == 0 ? fur_shade : fur,
            kSpine);
    }
  }
  a.add(k.sphere(), place({0, 0.52f, 0.36f}, {}, {0.5f, 0.48f, 0.36f}), lighter(fur, 0.2f),
        kSpine);                                                                          // ruff
  a.add(k.low_sphere(), place({0, 1.2f, 0.38f}, {}, {0.34f, 0.22f, 0.34f}), fur, kHead);  // topknot
  a.add(k.low_sphere(), place({0.14f, 1.14f, 0.3f}, {}, glm::vec3(0.2f)), fur_shade, kHead);
  a.add(k.low_sphere(), place({-0.14f, 1.14f, 0.3f}, {}, glm::vec3(0.2f)), fur_shade, kHead);
  a.add(k.low_sphere(), place({0, 1.06f, 0.18f}, {}, {0.42f, 0.3f, 0.3f}), fur, kHead);
  const int legs[] = {kLegFL, kLegFR, kLegBL, kLegBR};
  for (int leg : legs) {
    const glm::vec3 hip = kBones[static_cast<std::size_t>(leg)].origin;
    a.add(k.low_sphere(), place({hip.x, 0.26f, hip.z}, {}, {0.24f, 0.3f, 0.24f}), fur, leg);
    a.add(k.low_sphere(), place({hip.x * 1.05f, 0.14f, hip.z + 0.02f}, {}, glm::vec3(0.2f)),
          fur_shade, leg);
  }
  a.add(k.low_sphere(), place({0, 0.92f, -0.63f}, {}, glm::vec3(0.28f)), fur, kTail);
  a.add(k.low_sphere(), place({0, 0.8f, -0.56f}, {}, glm::vec3(0.2f)), fur_shade, kTail);
  return a.finish();
}

// The coat's markings in the body colour: a saddle over the back and a spot on the hip, the
// parts of the shorn torso inside these two rounds (in the spine bone's space, whose origin
// is 0.55 up the dog).
constexpr std::array<glm::vec3, 2> kMarkingAt = {{{0.0f, 0.2f, -0.06f}, {0.22f, 0.02f, -0.26f}}};
constexpr std::array<glm::vec3, 2> kMarkingTurn = {{{0, 0, 0}, {0, 0, -30}}};
constexpr std::array<glm::vec3, 2> kMarkingSize = {{{0.5f, 0.2f, 0.66f}, {0.2f, 0.22f, 0.26f}}};
// The markings' skin stands this much proud of the torso (a share of its radius): enough for
// the depth test to keep it in front, too little to see.
constexpr float kMarkingLift = 1.006f;

// How deep a point lies in the markings: below 1 inside one, 1 on an edge.
float marking_depth(glm::vec3 p) {
  static const std::array<glm::mat4, 2> to_unit = [] {
    std::array<glm::mat4, 2> m{};
    for (std::size_t i = 0; i < m.size(); ++i)
      m[i] = glm::inverse(place(kMarkingAt[i], kMarkingTurn[i], kMarkingSize[i]));
    return m;
  }();
  float depth = INFINITY;
  for (const glm::mat4& m : to_unit)
    depth = std::min(depth, 2.0f * glm::length(glm::vec3(m * glm::vec4(p, 1.0f))));
  return depth;
}

// The markings drawn on a skin over the shorn torso: the torso's own round, lifted a hair and
// cut down to the faces near a marking, textured clear outside them (the cutoff drops those
// fragments). So they follow the torso's curve, and the paint lands on them as on the coat
// around them; a separate flattened body on the back stood off it as a flat lid.
std::shared_ptr<Mesh> marking_skin(const MeshKit& k, glm::vec4 coat) {
  MeshAssembly a;
  // The torso's placement in the spine's space, turned half round: the same faces, with the
  // sphere's UV seam on the side without markings.
  a.add(k.smooth_sphere(),
        place({0, 0.01f, 0}, {0, 180, 0}, glm::vec3(0.62f, 0.56f, 0.98f) * kMarkingLift), coat);
  const std::shared_ptr<Mesh> round = a.finish();
  const auto& p = round->positions();
  std::vector<std::uint32_t> kept_at(p.size(), UINT32_MAX);
  std::vector<std::uint32_t> indices;
  auto out = std::make_shared<Mesh>();
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colours;
  const auto& idx = round->indices();
  // A face is kept when a corner lies within twice a marking's size: faces are large
  // beside the hip spot, and an edge may cross one with every corner outside it.
  constexpr float kNear = 2.0f;
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    if (std::min({marking_depth(p[idx[t]]), marking_depth(p[idx[t + 1]]),
                  marking_depth(p[idx[t + 2]])}) > kNear)
      continue;
    for (std::size_t c = t; c < t + 3; ++c) {
      const std::uint32_t v = idx[c];
      if (kept_at[v] == UINT32_MAX) {
        kept_at[v] = static_cast<std::uint32_t>(positions.size());
        positions.push_back(p[v]);
        normals.push_back(round->normals()[v]);
        uvs.push_back(round->uvs()[v]);
        colours.push_back(round->colors()[v]);
      }
      indices.push_back(kept_at[v]);
    }
  }
  out->set_positions(std::move(positions));
  out->set_normals(std::move(normals));
  out->set_uvs(std::move(uvs));
  out->set_colors(std::move(colours));
  out->set_indices(std::move(indices));
  return out;
}

// The skin's texture: the body colour over the coat's (the skin's vertex colour), so a paint
// that replaces it reads as on the coat; opaque inside a marking, with an edge a texel soft.
// Painted a slice of the skin's triangles at a time (see fill_texture_from_surface).
struct MarkingPaint {
  std::shared_ptr<Texture> texture;
  std::function<glm::u8vec4(glm::vec3)> colour_at;
  std::size_t next = 0;  // the next slice's start
};

MarkingPaint start_marking_texture(const DogLook& look, glm::vec4 coat) {
  const glm::vec3 shade =
      glm::clamp(glm::vec3(look.body_color) / glm::max(glm::vec3(coat), glm::vec3(1e-3f)), 0.0f,
                 1.0f) *
      glm::vec3(kShornTint) / 255.0f;
  const glm::u8vec3 rgb(glm::round(shade * 255.0f));
  MarkingPaint paint;
  paint.texture =
      std::make_shared<Texture>(kMarkingTextureSize, kMarkingTextureSize, glm::u8vec4(rgb, 0));
  // The depth changes by about this much from one texel to the next on the markings.
  constexpr float kEdge = 0.03f;
  paint.colour_at = [rgb](glm::vec3 at) {
    const float inside = std::clamp(0.5f + (1.0f - marking_depth(at)) / kEdge, 0.0f, 1.0f);
    return glm::u8vec4(rgb, static_cast<std::uint8_t>(std::lround(255.0f * inside)));
  };
  return paint;
}

std::shared_ptr<Material> dog_material(ShaderKind kind = ShaderKind::ToonLit) {
  auto m = std::make_shared<Material>(kind, kWhite);
  m->set_float(material_property::kRampThreshold, 0.5f);
  m->set_float(material_property::kRampSmooth, 0.08f);
  return m;
}

// What build_dog takes copies of, per look; see prepare_dog_step.
struct DogMeshes {
  DogLook look;
  std::shared_ptr<const Mesh> shorn, fur, markings, tuft, skin_layout, coat_layout;
  std::shared_ptr<const Texture> marking_texture;
  std::optional<MarkingPaint> marking_paint;  // while the texture is being painted
  [[nodiscard]] bool complete() const { return skin_layout && coat_layout && marking_texture; }
};

bool same_look(const DogLook& a, const DogLook& b) {
  return a.fur_color == b.fur_color && a.body_color == b.body_color && a.ears == b.ears;
}

std::deque<DogMeshes>& dog_cache() {
  // The handle table every mesh lives in must outlive this cache: make sure it exists first,
  // so that it is destroyed after.
  static std::deque<DogMeshes>& instance = []() -> std::deque<DogMeshes>& {
    { const Handled first; }
    static std::deque<DogMeshes> made;
    return made;
  }();
  return instance;
}

DogMeshes& cached_dog(const DogLook& look) {
  for (DogMeshes& d : dog_cache())
    if (same_look(d.look, look)) return d;
  DogMeshes& made = dog_cache().emplace_back();
  made.look = look;
  return made;
}

std::shared_ptr<Mesh> tuft_shape(const MeshKit& kit, const DogLook& look) {
  MeshAssembly a;
  a.add(kit.low_sphere(), place({0, 0, 0}, {}, glm::vec3(1.0f)), look.fur_color);
  a.add(kit.low_sphere(), place({0.28f, 0.12f, 0.1f}, {}, glm::vec3(0.7f)),
        darker(look.fur_color, 0.94f));
  a.add(kit.low_sphere(), place({-0.25f, 0.15f, -0.08f}, {}, glm::vec3(0.65f)), look.fur_color);
  return a.finish();
}

std::shared_ptr<Mesh> laid_out(const Mesh& mesh, int texture_size) {
  auto out = mesh.copy();
  lay_out_uv_atlas(*out, texture_size);
  return out;
}

// Of the markings' skin, the triangles painted a step: well under a millisecond.
constexpr std::size_t kMarkingTrianglesPerStep = 16;

// Makes the next missing piece (or, of the markings' texture, `marking_triangles` more of
// its triangles); true once none is missing.
bool make_next_piece(DogMeshes& d, const MeshKit* kit, std::size_t marking_triangles) {
  std::optional<MeshKit> own;
  const auto primitives = [&]() -> const MeshKit& {
    if (kit) return *kit;
    if (!own) own.emplace();
    return *own;
  };
  const glm::vec4 coat = shorn_coat(d.look);
  if (!d.shorn) {
    d.shorn = shorn_dog(primitives(), d.look);
    d.tuft = tuft_shape(primitives(), d.look);
  } else if (!d.fur) {
    d.fur = fur_shell(primitives(), d.look);
  } else if (!d.markings) {
    d.markings = marking_skin(primitives(), coat);
  } else if (!d.marking_texture) {
    if (!d.marking_paint) d.marking_paint = start_marking_texture(d.look, coat);
    MarkingPaint& paint = *d.marking_paint;
    paint.next = fill_texture_from_surface(*d.markings, *paint.texture, paint.colour_at, paint.next,
                                           marking_triangles);
    if (paint.next >= 2 * d.markings->triangle_count()) {
      d.marking_texture = std::move(paint.texture);
      d.marking_paint.reset();
    }
  } else if (!d.skin_layout) {
    d.skin_layout = laid_out(*d.shorn, kSkinTextureSize);
  } else if (!d.coat_layout) {
    d.coat_layout = laid_out(*d.fur, kFurTextureSize);
  }
  return d.complete();
}

// The dog's state machine: an idle breath and tail sway; "isHappy" hops and wags; "isBlink"
// closes the lids; while "ShowerAnimation" rises (strokes in the bath) the dog flinches and
// shakes, harder the further the parameter has grown over the bath.
struct DogPose {
  std::array<Ref<GameObject>, kBoneCount> bones;
  std::array<glm::vec3, kBoneCount> rest{};
  float time = 0.0f;
  float happy = 0.0f;     // 0..1, eased towards the parameter
  float lids = 0.0f;      // 0 open .. 1 closed
  float shake = 0.0f;     // 0..1: how hard the dog shakes now
  float agitated = 0.0f;  // 0..1: eased towards 1 while the parameter rises
  float since_rise = 1.0f;
  float last_shower = 0.0f;

  void operator()(Animator& animator, float dt) {
    for (const auto& b : bones)
      if (!b) return;
    time += dt;
    const auto approach = [dt](float value, float target, float rate) {
      const float step = rate * dt;
      return value < target ? std::min(target, value + step) : std::max(target, value - step);
    };
    happy = approach(happy, animator.get_bool("isHappy") ? 1.0f : 0.0f, 3.0f);
    lids = approach(lids, animator.get_bool("isBlink") ? 1.0f : 0.0f, 14.0f);
    const float shower = animator.get_float("ShowerAnimation");
    // The parameter rises in physics steps, so a frame may see no rise; a short hold keeps
    // the reaction going between steps.
    since_rise = shower > last_shower ? 0.0f : since_rise + dt;
    last_shower = shower;
    agitated = since_rise < 0.12f ? approach(agitated, 1.0f, 6.0f) : approach(agitated, 0.0f, 1.5f);
    shake = agitated * (0.3f + 0.7f * (1.0f - std::exp(-shower / 2.0f)));

    const float tau = glm::two_pi<float>();
    const float hop = happy * std::abs(std::sin(time * tau * 1.4f));
    set(kRoot, {0, 0.16f * hop - 0.03f * shake, 0}, {0, 0, 0});  // a flinch: a little crouch
    set(kSpine, {0, 0, 0}, {-6.0f * hop, 0, 9.0f * shake * std::sin(time * tau * 7.0f)},
        {1, 1.0f + 0.018f * std::sin(time * tau * 0.35f), 1});
    set(kHead, {0, 0, 0},
        {-3.0f * std::sin(time * tau * 0.25f) - 6.0f * hop,
         14.0f * shake * std::sin(time * tau * 9.0f), 10.0f * happy * std::sin(time * tau * 0.7f)});
    const float wag = (10.0f + 32.0f * happy) * std::sin(time * tau * (0.9f + 4.5f * happy));
    set(kTail, {0, 0, 0}, {10.0f * happy, wag, 0});
    const float kick = 18.0f * hop;
    set(kLegFL, {0, 0, 0}, {-kick, 0, 0});
    set(kLegFR, {0, 0, 0}, {-kick, 0, 0});
    set(kLegBL, {0, 0, 0}, {kick * 0.6f, 0, 0});
    set(kLegBR, {0, 0, 0}, {kick * 0.6f, 0, 0});
    const float lid = kLidOpen + (1.0f - kLidOpen) * lids;
    set(kLidL, {0, 0, 0}, {0, 0, 0}, {1, lid, 1});
    set(kLidR, {0, 0, 0}, {0, 0, 0}, {1, lid, 1});
  }

  void set(int bone, glm::vec3 offset, glm::vec3 euler, glm::vec3 scale = glm::vec3(1.0f)) {
    Transform& t = bones[static_cast<std::size_t>(bone)]->transform();
    t.set_local_position(rest[static_cast<std::size_t>(bone)] + offset);
    t.set_local_euler_angles(euler);
    t.set_local_scale(scale);
  }
};

}  // namespace

bool prepare_dog_step(const DogLook& look) {
  return make_next_piece(cached_dog(look), nullptr, kMarkingTrianglesPerStep);
}

std::vector<PaintedMesh> painted_dog_meshes(const DogLook& look) {
  const DogMeshes& d = cached_dog(look);
  if (!d.complete()) return {};
  return {{d.skin_layout, kSkinTextureSize},
          {d.coat_layout, kFurTextureSize},
          {d.markings, kMarkingTextureSize}};
}

std::shared_ptr<const Mesh> dog_collider_mesh(const DogLook& look) {
  return cached_dog(look).shorn;
}

void forget_dog_meshes() { dog_cache().clear(); }

DogParts build_dog(const MeshKit& kit, const DogLook& look, glm::vec3 feet) {
  DogMeshes& made = cached_dog(look);
  while (!make_next_piece(made, &kit, ~std::size_t{0} / 4)) {
  }
  DogParts parts;
  parts.skin_layout = made.skin_layout;
  parts.coat_layout = made.coat_layout;
  GameObject& dog = create_object("Dog");
  dog.transform().set_position(feet);
  dog.transform().set_local_scale(glm::vec3(kDogScale));
  parts.dog = &dog;

  auto& source = dog.add_component<AudioSource>();
  source.clip = happy_bark();
  auto& audio = dog.add_component<AudioManager>();
  audio.clips = {happy_bark()};
  audio.delayBetweenClip = 0.3f;
  parts.audio = &audio;

  // The armature: bone objects placed relative to their parents, identity rotation at bind.
  GameObject& armature = create_object("Armature", &dog);
  std::array<GameObject*, kBoneCount> bones{};
  DogPose pose;
  for (int i = 0; i < kBoneCount; ++i) {
    const BoneSetup& setup = kBones[static_cast<std::size_t>(i)];
    GameObject* parent =
        setup.parent < 0 ? &armature : bones[static_cast<std::size_t>(setup.parent)];
    const glm::vec3 parent_origin =
        setup.parent < 0 ? glm::vec3(0.0f) : kBones[static_cast<std::size_t>(setup.parent)].origin;
    GameObject& bone = create_object(setup.name, parent);
    bone.transform().set_local_position(setup.origin - parent_origin);
    bones[static_cast<std::size_t>(i)] = &bone;
    pose.bones[static_cast<std::size_t>(i)] = &bone;
    pose.rest[static_cast<std::size_t>(i)] = setup.origin - parent_origin;
  }
  bones[kLidL]->transform().set_local_scale({1, kLidOpen, 1});
  bones[kLidR]->transform().set_local_scale({1, kLidOpen, 1});

  const auto skin = [&](SkinnedMeshRenderer& r, std::shared_ptr<Mesh> mesh) {
    r.mesh = std::move(mesh);
    for (int i = 0; i < kBoneCount; ++i) {
      r.bones.push_back(bones[static_cast<std::size_t>(i)]);
      // Renderer objects sit at the dog's origin, so a bone's bind pose undoes its origin.
      r.bind_poses.push_back(
          glm::translate(glm::mat4(1.0f), -kBones[static_cast<std::size_t>(i)].origin));
    }
  };

  GameObject& without_fur = create_object("DogWithoutFur", &dog);
  parts.without_fur = &without_fur;
  GameObject& rig_object = create_object("DogRig", &without_fur);
  rig_object.set_tag("Model");
  rig_object.set_layer(layers::kPet);
  auto& rig = rig_object.add_component<SkinnedMeshRenderer>();
  skin(rig, made.shorn->copy());
  rig.shared_material = dog_material();
  rig_object.add_component<MeshCollider>().set_shared_mesh(rig.mesh);
  parts.rig = &rig;

  // The coat's markings ride the spine, on the pet's layer so that the paint reaches them.
  GameObject& body = create_object("DogBody", bones[kSpine]);
  body.set_layer(layers::kPet);
  auto& body_renderer = body.add_component<MeshRenderer>();
  body_renderer.mesh = made.markings->copy();
  auto markings = dog_material();
  markings->set_main_texture(made.marking_texture->copy());
  markings->set_float(material_property::kCutoff, 0.5f);
  body_renderer.shared_material = markings;
  parts.body = &body;

  GameObject& with_fur = create_object("DogWithFur", &dog);
  auto& shell = with_fur.add_component<SkinnedMeshRenderer>();
  skin(shell, made.fur->copy());
  shell.shared_material = dog_material();
  parts.with_fur = &with_fur;

  // Loose tufts on the fur, each riding its bone; the colouring station clears them away.
  const struct {
    int bone;
    glm::vec3 at;  // in the dog's space
    float size;
  } tufts[] = {{kHead, {0.0f, 1.3f, 0.36f}, 0.16f},   {kSpine, {0.0f, 0.9f, -0.1f}, 0.2f},
               {kSpine, {0.3f, 0.7f, 0.15f}, 0.17f},  {kSpine, {-0.3f, 0.7f, 0.15f}, 0.17f},
               {kTail, {0.0f, 1.04f, -0.66f}, 0.16f}, {kSpine, {0.0f, 0.8f, -0.4f}, 0.18f}};
  const std::shared_ptr<Mesh> tuft_mesh = made.tuft->copy();
  int n = 0;
  for (const auto& t : tufts) {
    GameObject& tuft =
        create_object("FurTuft" + std::to_string(n++), bones[static_cast<std::size_t>(t.bone)]);
    tuft.set_layer(layers::kFurPieces);
    tuft.transform().set_local_position(t.at - kBones[static_cast<std::size_t>(t.bone)].origin);
    tuft.transform().set_local_scale(glm::vec3(t.size));
    auto& r = tuft.add_component<MeshRenderer>();
    r.mesh = tuft_mesh;
    r.shared_material = shell.shared_material;
    parts.tufts.push_back(&tuft);
  }

  // A soft shadow blob on the mat: stacked discs, each adding a little shade towards the
  // middle. It stays on the table while the dog hops (the hop moves the root bone).
  GameObject& shadow = create_object("DogShadow", &dog);
  shadow.transform().set_local_position({0, 0.004f, 0});
  auto shade =
      std::make_shared<Material>(ShaderKind::Transparent, glm::vec4(glm::vec3(kInk), 1.0f));
  {
    MeshAssembly a;
    for (int i = 0; i < 6; ++i) {
      const float r = 1.1f - 0.14f * static_cast<float>(i);
      a.add(kit.cylinder(),
            place({0, 0.001f * static_cast<float>(i), 0}, {}, {r * 0.8f, 0.001f, r * 1.1f}),
            glm::vec4(1, 1, 1, 0.055f));
    }
    auto& r = shadow.add_component<MeshRenderer>();
    r.mesh = a.finish();
    r.shared_material = shade;
  }

  auto& animator = dog.add_component<Animator>();
  animator.declare_bool("isHappy");
  animator.declare_bool("isBlink");
  animator.declare_float("ShowerAnimation");
  animator.machine = pose;
  parts.animator = &animator;
  return parts;
}

}  // namespace salon::content
