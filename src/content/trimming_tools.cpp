#include "content/trimming_tools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/layers.h"
#include "content/palette.h"
#include "content/sounds/sound_bank.h"
#include "game/camera/swipe_detector.h"
#include "game/camera/turner.h"
#include "game/services/audio_manager.h"
#include "game/trimming/cut_checker.h"
#include "game/trimming/cutable.h"
#include "game/trimming/falling_piece.h"
#include "game/trimming/object_pool.h"
#include "game/trimming/shaver.h"
#include "platform/audio.h"
#include "platform/camera_rigs.h"
#include "platform/painting.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

constexpr int kPooledTufts = 12;
constexpr float kTurnDegreesPerFrame = 2.0f;
// The clippers' cut: a flattened ball at the blade, reaching along the tool's up axis (the
// surface normal once the tool has tilted) through the fur shell standing above the skin.
constexpr float kCutRadius = 0.11f;
constexpr glm::vec3 kCutShape{1.0f, 1.0f, 1.6f};

// The coat is drawn from a texture whose alpha the shaver cuts; fragments with alpha below
// one half are dropped, so a cut patch shows the shorn dog under it.
void make_coat_cuttable(GameObject& with_fur, const Mesh& laid_out) {
  with_fur.set_layer(layers::kFurCoat);
  auto& shell = *with_fur.get_component<SkinnedMeshRenderer>();
  shell.mesh = laid_out.copy();
  auto material = shell.shared_material->copy();
  material->set_main_texture(
      std::make_shared<Texture>(kFurTextureSize, kFurTextureSize, glm::u8vec4(255)));
  material->set_float(material_property::kCutoff, 0.5f);
  shell.shared_material = material;
  auto& paintable = with_fur.add_component<PaintableMesh>();
  auto& counter = with_fur.add_component<CoverageCounter>();
  counter.target = &paintable;
  counter.threshold = 0.5f;
}

// A loose tuft falls off when the shaver's collider brushes its trigger.
void make_tufts_cutable(const std::vector<GameObject*>& tufts) {
  for (GameObject* tuft : tufts) {
    auto& trigger = tuft->add_component<SphereCollider>();
    trigger.is_trigger = true;
    trigger.radius = 0.6f;
    tuft->add_component<Cutable>();
  }
}

GameObject& falling_tuft_template(const MeshKit& kit, glm::vec4 fur) {
  GameObject& tuft = create_object("FallingTuft");
  tuft.set_active(false);
  tuft.set_layer(layers::kFurPieces);
  tuft.transform().set_local_scale(glm::vec3(0.05f));
  MeshAssembly a;
  a.add(kit.low_sphere(), place({0, 0, 0}, {}, glm::vec3(1.0f)), fur);
  a.add(kit.low_sphere(), place({0.4f, 0.2f, 0}, {}, glm::vec3(0.7f)), fur * 0.94f);
  auto& r = tuft.add_component<MeshRenderer>();
  r.mesh = a.finish();
  r.shared_material = std::make_shared<Material>(ShaderKind::ToonLit, palette::kWhite);
  tuft.add_component<FallingPiece>();
  return tuft;
}

void equip_shaver(GameObject& tool, GameObject& guide_line) {
  auto& source = tool.add_component<AudioSource>();
  source.clip = shaver_buzz();
  source.loop = true;
  auto& audio = tool.add_component<AudioManager>();
  audio.clips = {shaver_buzz()};
  auto& shaver = tool.add_component<Shaver>();
  shaver.audio = &audio;
  shaver.guide = guide_line.get_component<MeshRenderer>();
  shaver.modelLayer = layers::mask(layers::kPet);
  shaver.freeShaver = layers::mask(layers::kFreeSurface);
  shaver.firstColor = glm::vec4(palette::kCoral.x, palette::kCoral.y, palette::kCoral.z, 0.25f);

  // The blade: tagged "Shaver" (the tool object carries the tag) with a kinematic body so
  // that it meets the tufts' static triggers.
  auto& blade = tool.add_component<BoxCollider>();
  blade.center = {0.0f, 0.12f, 0.0f};
  blade.size = {0.16f, 0.1f, 0.1f};
  tool.add_component<RigidBody>().kind = BodyKind::Kinematic;

  auto& cut = tool.add_component<SphereBrush>();
  cut.continuous = true;
  cut.sweep_between_steps = true;
  cut.mode = BrushMode::Replace;
  cut.channels = {false, false, false, true};
  cut.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
  cut.radius = kCutRadius;
  cut.scale = kCutShape;
  cut.paint_layers = layers::mask(layers::kFurCoat);
}

// Keeps the shaver's guide on the pet's back: it takes the spine's placement every frame, so
// a turn, a hop or a shake carries it along. It stays in the station's props group, so it
// still shows and hides with them.
class RideBone : public ComponentOf<RideBone> {
 public:
  Ref<GameObject> bone;
  void OnEnable() override { follow(); }
  void Update() override { follow(); }

 private:
  void follow() {
    if (!bone) return;
    const Transform& b = bone->transform();
    transform().set_position_and_rotation(b.position(), b.rotation());
  }
};

// The guide's dashes along the middle of the back, each laid on the top of the fur shell (in
// the spine's frame, at the pet's scale).
std::shared_ptr<Mesh> guide_along_back(const MeshKit& kit, const Mesh& shell, const Transform& dog,
                                       const Transform& spine) {
  constexpr float kNear = 0.06f;    // how close to the dash a shell point counts, model units
  constexpr float kAbove = 0.012f;  // the dash's lift off the coat
  MeshAssembly a;
  const float scale = dog.local_scale().x;
  const glm::vec3 spine_origin = dog.inverse_transform_point(spine.position());
  for (int i = 0; i < 7; ++i) {
    const float z = -0.46f + 0.12f * static_cast<float>(i);
    float top = -1.0f;
    for (const glm::vec3& p : shell.positions())
      if (std::abs(p.x) < kNear && std::abs(p.z - z) < kNear) top = std::max(top, p.y);
    if (top < 0.0f) continue;  // no coat there
    const glm::vec3 at = (glm::vec3(0.0f, top, z) - spine_origin) * scale;
    a.add(kit.box(), place(at + glm::vec3(0.0f, kAbove, 0.0f), {}, {0.05f, 0.02f, 0.08f}),
          palette::kCoral);
  }
  return a.finish();
}

void lay_guide_on_back(GameObject& guide, const MeshKit& kit, const DogParts& dog) {
  GameObject* spine = nullptr;
  for (const Ref<GameObject>& o : dog.rig->bones)
    if (o && o->name() == "Spine") spine = o.get();
  if (!spine) return;
  const auto* shell = dog.with_fur->get_component<SkinnedMeshRenderer>();
  guide.get_component<MeshRenderer>()->mesh =
      guide_along_back(kit, *shell->mesh, dog.dog->transform(), spine->transform());
  guide.add_component<RideBone>().bone = spine;
}

void equip_turn_buttons(GameObject& turner_group) {
  for (GameObject* child : turner_group.transform().children()) {
    if (child->name() == "TurnLeftButton") child->add_component<Turner>().isLeft = true;
    if (child->name() == "TurnRightButton") child->add_component<Turner>().isLeft = false;
  }
}

}  // namespace

void build_trimming_tools(const TrimmingScene& s) {
  const DogParts& dog = *s.dog;
  make_coat_cuttable(*dog.with_fur, *dog.coat_layout);
  make_tufts_cutable(dog.tufts);

  CutChecker& cuts = *s.cuts;
  cuts.pchannel = dog.with_fur->get_component<CoverageCounter>();
  cuts.shaver = s.props->shaver;

  auto& pool = s.managers->add_component<ObjectPool>();
  const auto* shell = dog.with_fur->get_component<SkinnedMeshRenderer>();
  const glm::vec4 fur = shell->mesh->colors().empty() ? palette::kCream : shell->mesh->colors()[0];
  pool.objectToPool = &falling_tuft_template(*s.kit, fur);
  pool.amountToPool = kPooledTufts;

  equip_shaver(*s.props->shaver, *s.props->guide_line);
  lay_guide_on_back(*s.props->guide_line, *s.kit, dog);

  s.swipe->Dog = dog.dog;
  s.swipe->sens = kTurnDegreesPerFrame;
  equip_turn_buttons(*s.turner);
}

CameraRig& build_turntable_rig(glm::vec3 pet_feet) {
  GameObject& o = create_object("TurntableRig");
  auto& rig = o.add_component<CameraRig>();
  rig.set_priority(0);  // held by the turntable control; never the live view
  rig.field_of_view = 44.0f;
  const glm::vec3 c = pet_feet + glm::vec3(0.0f, 1.0f, 0.0f);
  rig.set_track_body(TrackBody{{c + glm::vec3(-2.4f, 0.0f, 2.0f), c + glm::vec3(0.0f, 0.2f, 2.9f),
                                c + glm::vec3(2.4f, 0.0f, 2.0f)},
                               1.45f});
  return rig;
}

}  // namespace salon::content
