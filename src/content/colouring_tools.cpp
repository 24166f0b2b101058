#include "content/colouring_tools.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "content/layers.h"
#include "content/palette.h"
#include "content/sound_wiring.h"
#include "content/sounds/sound_bank.h"
#include "content/ui_kit.h"
#include "content/ui_pictures.h"
#include "game/camera/camera_controller.h"
#include "game/camera/turntable_grip.h"
#include "game/colouring/accs.h"
#include "game/colouring/eraser_controller.h"
#include "game/colouring/spray_controller.h"
#include "game/colouring/spray_or_eraser.h"
#include "game/flow/tutorial_manager.h"
#include "game/services/audio_manager.h"
#include "platform/audio.h"
#include "platform/camera_rigs.h"
#include "platform/painting.h"
#include "platform/physics.h"
#include "platform/renderers.h"

namespace salon::content {
namespace {

using namespace palette;

// The same four paints as the colour buttons, by index.
const std::array<glm::vec4, 4> kPaints = {kCoral, kSky, kGold, kLeaf};
constexpr float kCanScale = 0.26f;
constexpr float kJetTilt = -2.0f;   // degrees about the view's x axis
constexpr float kJetScale = 0.18f;  // the big brush's, as the size choice sets it
constexpr float kMistDroplet = 0.0035f;
constexpr float kPaintRadius = 0.16f;  // world units at brush scale 1 (big brush: 0.5)
constexpr float kEraseRadius = 0.09f;
constexpr glm::vec3 kEraseShape{1.0f, 1.0f, 1.6f};

GameObject* find_child(GameObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (GameObject* child : root.transform().children())
    if (GameObject* found = find_child(*child, name)) return found;
  return nullptr;
}

GameObject& named(GameObject& root, std::string_view name) {
  GameObject* o = find_child(root, name);
  SALON_ASSERT(o, "the level lacks an object the colouring tools wire (see level_ui.cpp)");
  return *o;
}

// The shorn dog takes the paint: its own tinted texture, laid out so every point owns its texels.
void make_skin_paintable(SkinnedMeshRenderer& rig, const Mesh& laid_out) {
  rig.mesh = laid_out.copy();
  auto material = rig.shared_material->copy();
  material->set_main_texture(
      std::make_shared<Texture>(kSkinTextureSize, kSkinTextureSize, kShornTint));
  rig.shared_material = material;
  rig.game_object().add_component<PaintableMesh>();
  // The collider keeps the original mesh's shape; the menu re-bakes it from the pose anyway.
}

// The markings over the torso take the paint too; their texture is made with the dog.
void make_markings_paintable(GameObject& body) { body.add_component<PaintableMesh>(); }

GameObject& spray_jet(GameObject& can, int index, glm::quat aim) {
  GameObject& o = create_object("Spray" + std::to_string(index), &can);
  o.transform().set_local_position({0.0f, 0.12f, 0.0f});
  // Tipped up a little off the view's axis: the paint lands just above the can, where the
  // player sees it, and the mist shows as a cone rather than end on.
  o.transform().set_rotation(aim * glm::angleAxis(glm::radians(kJetTilt), glm::vec3(1, 0, 0)));
  o.transform().set_local_scale(glm::vec3(kJetScale));
  auto& e = o.add_component<ParticleEmitter>();
  e.rate = 260.0f;
  e.lifetime = 0.9f;
  e.start_speed = 4.0f;  // world units per second: from the can to the dog in about half a second
  e.cone_degrees = 7.0f;
  e.start_size = 0.025f;
  e.color = kPaints[static_cast<std::size_t>(index)];
  e.max_particles = 400;
  e.collide = true;
  e.collision_mask = layers::mask(layers::kPet);
  e.response = ParticleEmitter::Response::Kill;
  auto& brush = o.add_component<SphereBrush>();
  brush.mode = BrushMode::Paint;
  brush.color = kPaints[static_cast<std::size_t>(index)];
  brush.radius = kPaintRadius;
  brush.scale = glm::vec3(0.5f);
  brush.opacity = 1.0f;
  brush.hardness = 0.8f;
  brush.paint_layers = layers::mask(layers::kPet);
  add_jet_sound(o, spray_stream(), 0.55f);
  // The mist the player sees: a wide cone of fine droplets that plays and stops with the jet
  // (an emitter under it) and paints nothing.
  GameObject& mist_object = create_object("SprayMist" + std::to_string(index), &o);
  auto& mist = mist_object.add_component<ParticleEmitter>();
  mist.rate = 600.0f;
  mist.lifetime = 0.35f;
  mist.start_speed = 2.0f;
  mist.cone_degrees = 9.0f;
  mist.stretch = 0.012f;  // fine streaks fanning out from the nozzle
  // Drawn sizes take the can's and the jet's scale; this is a droplet of about 1 cm.
  mist.start_size = kMistDroplet / (kCanScale * kJetScale);
  mist.color = glm::mix(kPaints[static_cast<std::size_t>(index)], kWhite, 0.2f);
  mist.max_particles = 260;
  o.set_active(false);  // the colour choice shows one
  return o;
}

SprayController& equip_spray_can(GameObject& can, GameObject& bar, const ColouringScene& s) {
  // It rests and is dragged 0.6 in front of the camera: drawn at a quarter size it looks as
  // big as a can by the dog.
  can.transform().set_local_scale(glm::vec3(kCanScale));
  // The grab test's collider sits on the can's own object.
  auto& grip = can.add_component<BoxCollider>();
  grip.size = {0.12f, 0.26f, 0.12f};
  can.add_component<AudioSource>().clip = spray_hiss();
  auto& audio = can.add_component<AudioManager>();
  audio.clips = {spray_hiss(), soft_click()};
  auto& spray = can.add_component<SprayController>();
  spray.audio = &audio;
  for (int i = 0; i < 4; ++i) {
    spray.sprayList.push_back(spray_jet(can, i, s.spray_aim).get_component<ParticleEmitter>());
    spray.sprayColors.push_back(kPaints[static_cast<std::size_t>(i)]);
  }
  spray.bodyParts.push_back(s.dog->rig->game_object().get_component<PaintableMesh>());
  spray.bodyParts.push_back(s.dog->body->get_component<PaintableMesh>());
  // The cap shows the chosen paint.
  GameObject& cap = create_object("SprayCap", &can);
  cap.transform().set_local_position({0.0f, 0.12f, 0.0f});
  auto& cap_renderer = cap.add_component<MeshRenderer>();
  MeshAssembly a;
  a.add(s.kit->cylinder(), place({0, 0, 0}, {}, {0.046f, 0.045f, 0.046f}), kWhite);
  cap_renderer.mesh = a.finish();
  spray.sprayMat = std::make_shared<Material>(ShaderKind::ToonLit, kPaints[2]);
  cap_renderer.shared_material = spray.sprayMat;

  GameObject& size_button = named(bar, "BrushSizeButton");
  spray.brushSize = named(size_button, "BrushSizeButtonIcon").get_component<Image>();
  spray.big = icon_picture(Icon::BrushBig);
  spray.small = icon_picture(Icon::BrushSmall);
  size_button.get_component<Button>()->on_click.push_back({&spray, "ChangeSpraySize", {}});
  size_button.get_component<Button>()->own_click_sound = true;  // the can's choice click
  for (int i = 0; i < 4; ++i) {
    Button& b = *named(bar, "ColorButton" + std::to_string(i)).get_component<Button>();
    b.own_click_sound = true;
    b.on_click.push_back({&spray, "ChangeSprayColor", OperationArg{i}});
    b.on_click.push_back({s.hints, "OnValue", {}});
  }
  return spray;
}

EraserController& equip_eraser(GameObject& eraser) {
  auto& e = eraser.add_component<EraserController>();
  e.modelLayer = layers::mask(layers::kPet);
  e.freeShaver = layers::mask(layers::kFreeSurface);
  auto& brush = eraser.add_component<SphereBrush>();
  brush.continuous = true;
  brush.sweep_between_steps = true;
  brush.mode = BrushMode::Erase;
  brush.radius = kEraseRadius;
  brush.scale = kEraseShape;
  brush.paint_layers = layers::mask(layers::kPet);
  eraser.set_active(false);  // the eraser button shows it
  return e;
}

void build_tool_switch(GameObject& bar, GameObject& can, GameObject& eraser) {
  GameObject& o = create_object("SprayOrEraser", &bar);
  o.add_component<AudioSource>().clip = switch_click();
  auto& audio = o.add_component<AudioManager>();
  audio.clips = {switch_click()};
  auto& choice = o.add_component<SprayOrEraser>();
  choice.audio = &audio;
  choice.spray = &can;
  choice.eraser = &eraser;
  GameObject& spray_button = named(bar, "SprayButton");
  GameObject& eraser_button = named(bar, "EraserButton");
  choice.spraySelector = spray_button.get_component<Image>();
  choice.EraserSelector = eraser_button.get_component<Image>();
  choice.selectedSpray = choice.selectedEraser = disc_picture(kSky);
  choice.unSelectedSpray = choice.unSelectedEraser = disc_picture(kCream);
  choice.spraySelector->picture = choice.selectedSpray;
  choice.EraserSelector->picture = choice.unSelectedEraser;
  spray_button.get_component<Button>()->on_click.push_back({&choice, "SelectSpray", {}});
  eraser_button.get_component<Button>()->on_click.push_back({&choice, "SelectEraser", {}});
  // The switch's own click is theirs.
  spray_button.get_component<Button>()->own_click_sound = true;
  eraser_button.get_component<Button>()->own_click_sound = true;
}

// A bow, a little hat and round glasses, on the head bone; all hidden until chosen.
void build_accessories(const ColouringScene& s, GameObject& bar) {
  GameObject& head = named(*s.dog->dog, "Head");
  const glm::vec3 head_origin{0.0f, 0.86f, 0.32f};  // the head bone, in the dog's space
  const MeshKit& k = *s.kit;
  struct Piece {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  std::vector<Piece> pieces;
  {
    MeshAssembly a;  // bow between the ears
    a.add(k.cone(), place({0.07f, 1.27f, 0.42f}, {0, 0, 90}, {0.1f, 0.11f, 0.07f}), kCoral);
    a.add(k.cone(), place({-0.07f, 1.27f, 0.42f}, {0, 0, -90}, {0.1f, 0.11f, 0.07f}), kCoral);
    a.add(k.sphere(), place({0, 1.27f, 0.42f}, {}, glm::vec3(0.06f)), kCoralDeep);
    pieces.push_back({"AccessoryBow", a.finish()});
  }
  {
    // A small top hat on the crown of the head (a sphere of 0.27 about 0.98 up, 0.4 forward):
    // the brim's rim sits in the coat, where the crown curves away under it, so no gap shows
    // between hat and head from the side.
    MeshAssembly a;
    a.add(k.cylinder(), place({0, 1.22f, 0.4f}, {}, {0.27f, 0.02f, 0.27f}), kSkyDeep);
    a.add(k.cylinder(), place({0, 1.31f, 0.4f}, {}, {0.2f, 0.18f, 0.2f}), kSkyDeep);
    a.add(k.cylinder(), place({0, 1.25f, 0.4f}, {}, {0.205f, 0.04f, 0.205f}), kGold);
    pieces.push_back({"AccessoryHat", a.finish()});
  }
  {
    MeshAssembly a;  // round glasses over the eyes
    for (float side : {1.0f, -1.0f})
      a.add(k.cylinder(), place({0.105f * side, 1.04f, 0.69f}, {90, 0, 0}, {0.16f, 0.02f, 0.16f}),
            kInk);
    a.add(k.box(), place({0, 1.06f, 0.69f}, {}, {0.07f, 0.015f, 0.015f}), kInk);
    pieces.push_back({"AccessoryGlasses", a.finish()});
  }
  auto material = std::make_shared<Material>(ShaderKind::ToonLit, kWhite);
  material->set_float(material_property::kRampThreshold, 0.2f);

  GameObject& holder = create_object("Accs", &bar);
  holder.add_component<AudioSource>().clip = accessory_pop();
  auto& audio = holder.add_component<AudioManager>();
  audio.clips = {accessory_pop()};
  auto& accs = holder.add_component<Accs>();
  accs.audio = &audio;
  int i = 0;
  for (auto& p : pieces) {
    GameObject& o = create_object(p.name, &head);
    o.transform().set_local_position(-head_origin);
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = p.mesh;
    r.shared_material = material;
    o.set_active(false);
    accs.AccsList.push_back(&o);
    Button& choice = *named(bar, "AccessoryButton" + std::to_string(i)).get_component<Button>();
    choice.on_click.push_back({&accs, "ChangeSprayColor", OperationArg{i}});
    choice.own_click_sound = true;  // the pop with its sparkle
    ++i;
  }
}

// The turntable: a slider under the pet that spins it while held off the middle.
void build_turntable(const ColouringScene& s) {
  // Left of centre and short enough to end well before the done button at the lower right.
  GameObject& o =
      ui_rect("Turntable", *s.turner, anchor::kBottom, {-50.0f, 400.0f}, {460.0f, 56.0f});
  add_image(o, plate_picture(kCreamDeep, {460, 56}, 28.0f));
  auto& slider = o.add_component<Slider>();
  slider.min_value = -3.0f;
  slider.max_value = 3.0f;
  slider.value = 0.0f;
  GameObject& handle = ui_rect("TurntableHandle", o, anchor::kCentre, {}, glm::vec2(84.0f));
  add_image(handle, disc_picture(kSky), glm::vec4(1.0f), false);
  slider.handle = &handle;
  auto& control = o.add_component<CameraController>();
  control.slider = &slider;
  control.platform = s.dog->dog;
  control.camera = s.turntable_rig;
  auto& grip = o.add_component<TurntableGrip>();
  grip.slider = &slider;
  grip.platform = s.dog->dog;
}

}  // namespace

void build_colouring_tools(const ColouringScene& s) {
  make_skin_paintable(*s.dog->rig, *s.dog->skin_layout);
  make_markings_paintable(*s.dog->body);
  GameObject& colour_bar = named(*s.colour_panel, "ColourBar");
  equip_spray_can(*s.props->spray_can, colour_bar, s);
  equip_eraser(*s.props->eraser);
  build_tool_switch(colour_bar, *s.props->spray_can, *s.props->eraser);
  build_accessories(s, named(*s.accessory_panel, "AccessoryBar"));
  build_turntable(s);
}

}  // namespace salon::content
